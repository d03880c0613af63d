"""Screenshots as the tests read them: grim's PPM (P6) pictures, with the few
measures the checks need. Colours are (red, green, blue) bytes."""

from collections import Counter

FACE = (0xdc, 0xda, 0xd5)          # the popup's light neutral ground
TITLE_ACTIVE = (0x2e, 0x5c, 0xa8)  # its own title bar while it has the focus


class Picture:
    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels  # bytes, 3 per pixel, rows top down

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def crop(self, x, y, width, height):
        x, y = max(0, int(x)), max(0, int(y))
        width = max(0, min(int(width), self.width - x))
        height = max(0, min(int(height), self.height - y))
        rows = [self.pixels[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + width)]
                for r in range(height)]
        return Picture(width, height, b"".join(rows))

    def colours(self):
        return Counter(tuple(self.pixels[i:i + 3]) for i in range(0, len(self.pixels), 3))

    def most_common(self):
        return self.colours().most_common(1)[0][0]

    def count(self, colour):
        return self.colours()[colour]

    def bounds(self, colour):
        """(left, top, right, bottom) of the pixels of this colour, inclusive;
        None when there are none."""
        found = None
        for i in range(0, len(self.pixels), 3):
            if tuple(self.pixels[i:i + 3]) != colour:
                continue
            x, y = (i // 3) % self.width, (i // 3) // self.width
            if found is None:
                found = [x, y, x, y]
            else:
                found = [min(found[0], x), min(found[1], y), max(found[2], x), max(found[3], y)]
        return tuple(found) if found else None

    def dark_pixels(self, below=0x80):
        """Pixels darker than the threshold in every channel: ink."""
        return sum(1 for i in range(0, len(self.pixels), 3)
                   if max(self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]) < below)

    def bright_pixels(self, above=0xd0):
        """Pixels brighter than the threshold in every channel: light ink."""
        return sum(1 for i in range(0, len(self.pixels), 3)
                   if min(self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]) > above)

    def differing(self, other):
        """How many pixels differ from another picture of the same size."""
        return sum(1 for i in range(0, len(self.pixels), 3) if self.pixels[i:i + 3] != other.pixels[i:i + 3])

    def sharp_edges(self, step=120):
        """Horizontal neighbours whose brightness jumps by more than step:
        (count between an odd pixel and the next, count between an even one
        and the next). A picture scaled up 2x from half the pixels has its
        sharp jumps between pixel pairs only: all on one parity."""
        odd = even = 0
        for y in range(self.height):
            row = 3 * y * self.width
            for x in range(self.width - 1):
                a = sum(self.pixels[row + 3 * x:row + 3 * x + 3])
                b = sum(self.pixels[row + 3 * x + 3:row + 3 * x + 6])
                if abs(a - b) > 3 * step:
                    if x % 2:
                        odd += 1
                    else:
                        even += 1
        return odd, even


def read(path):
    with open(path, "rb") as picture:
        data = picture.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise AssertionError("%s is not an 8-bit PPM picture" % path)
    width, height = int(fields[1]), int(fields[2])
    return Picture(width, height, data[at + 1:at + 1 + 3 * width * height])
