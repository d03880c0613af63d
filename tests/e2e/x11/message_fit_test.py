"""The whole message is shown: a popup whose message fits keeps the
template's size exactly; one whose message does not grows downward just
enough (the message and the frame taller, the buttons moved down with the
bottom edge, the width kept), up to 80% of the monitor; a button label too
wide for its button stays inside it. Checked by geometry and by the ink on
the screen. Usage: message_fit_test.py CASE [--wm]"""

import sys

from harness.cases import list_if_asked
from harness.popup_driver import Popup, check, expect_exit, font_metrics, run_case

BUTTONS = ["/B1:~Yes", "/B2:~No"]
# The face colour the controls are painted on; text is much darker.
INK_BELOW = 0x90


def ink_rows(picture):
    """For each row of the picture whether it holds ink (a dark pixel)."""
    rows = []
    width = picture.width
    for y in range(picture.height):
        row = picture.pixels[y * width * 3:(y + 1) * width * 3]
        rows.append(any(max(row[i:i + 3]) < INK_BELOW for i in range(0, len(row), 3)))
    return rows


def bands(rows):
    """The runs of rows with ink, as (first, last) pairs: one per line of text."""
    found, start = [], None
    for y, inked in enumerate(rows + [False]):
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            found.append((start, y - 1))
            start = None
    return found


def message_lines(count):
    # No descenders, so that the lines' ink never touches.
    return "~".join("Line %d" % n for n in range(1, count + 1))


class Measured:
    """The popup's frame, message and buttons, against the template's sizes."""

    def __init__(self, session, args):
        self.unit_x, self.unit_y = (v / d for v, d in zip(font_metrics(session), (4, 8)))
        self.popup = Popup(session, args + BUTTONS)
        self.frame = self.popup.info(self.popup.frame)
        self.message_window = [w for w, n, _ in self.popup.controls() if n and n[:1] in ("L", "D")][0]
        self.message = self.popup.info(self.message_window)
        self.button = self.popup.info(self.popup.control("No"))
        # Dialog units become device units rounded half up, as the window layer does.
        self.growth = self.frame["height"] - int(53 * self.unit_y + 0.5)

    def check_shape(self):
        """Width kept, message top kept, buttons at the bottom edge, growth shared."""
        u_x, u_y = self.unit_x, self.unit_y
        check(abs(self.frame["width"] - 195 * u_x) <= 1, "width %d, not the template's" % self.frame["width"])
        check(abs(self.message["y"] - (53 - 52) * u_y) <= 1, "the message moved: top at %d" % self.message["y"])
        check(abs(self.message["height"] - (32 * u_y + self.growth)) <= 1,
              "message %d high for a frame grown by %d" % (self.message["height"], self.growth))
        check(abs(self.frame["height"] - (self.button["y"] + self.button["height"]) - 3 * u_y) <= 1,
              "the buttons did not move down with the bottom edge: at %d in %d" % (self.button["y"],
                                                                                self.frame["height"]))
        check(abs(self.button["height"] - 12 * u_y) <= 1 and abs(self.button["width"] - 60 * u_x) <= 1,
              "button %dx%d" % (self.button["width"], self.button["height"]))

    def lines_shown(self):
        return bands(ink_rows(self.popup.picture(self.message_window)))

    def done(self):
        self.popup.key("Escape")
        expect_exit(self.popup, 0, "Escape")


def fits(session):
    shown = Measured(session, ["Disk full~Continue with the backup?", "Backup"])
    check(shown.growth == 0, "a message that fits grew the popup by %d" % shown.growth)
    shown.check_shape()
    check(len(shown.lines_shown()) == 2, "lines shown: %r" % shown.lines_shown())
    shown.done()


def eight_lines(session):
    shown = Measured(session, [message_lines(8), "Eight"])
    shown.check_shape()
    line = font_metrics(session)[1]
    check(shown.growth == 4 * line, "grown by %d for four more lines of %d" % (shown.growth, line))
    check(len(shown.lines_shown()) == 8, "lines shown: %r" % shown.lines_shown())
    shown.done()


def whole_lines_in(session, font, count, text):
    shown = Measured(session, [text, "Font", "/F:" + font])
    shown.check_shape()
    check(shown.growth > 0, "/F:%s did not grow the popup" % font)
    found = shown.lines_shown()
    check(len(found) == count, "/F:%s: %d lines shown, expected %d: %r" % (font, len(found), count, found))
    # Whole glyphs: the last line's ink ends before the message's bottom edge.
    check(found[-1][1] < shown.message["height"] - 2, "/F:%s: the last line is cut at the bottom: %r in %d"
          % (font, found[-1], shown.message["height"]))
    shown.done()


def times_italic_24(session):
    whole_lines_in(session, "24.Times New Roman.Italic", 4, message_lines(4))


def helv_72(session):
    whole_lines_in(session, "72.Helv", 2, "Line 1~Line 2")


def beyond_the_limit(session):
    """A message taller than 80% of the monitor (1024 high) grows the popup to
    that and no further; what is shown is whole lines."""
    # Short lines, so that the command line's 255 characters hold a hundred.
    shown = Measured(session, ["~".join(["L"] * 100), "Long"])
    shown.check_shape()
    line = font_metrics(session)[1]
    check(shown.frame["height"] <= 0.8 * 1024 and shown.frame["height"] > 0.8 * 1024 - line,
          "%d high, not 80%% of 1024" % shown.frame["height"])
    found = shown.lines_shown()
    check(len(found) == shown.message["height"] // line, "%d lines shown in %d" % (len(found),
                                                                                  shown.message["height"]))
    shown.done()


def wide_button_label(session):
    """A label wider than its button ends inside the button's bevel and focus
    mark: the columns next to both edges hold no ink."""
    popup = Popup(session, ["Disk full", "Wide", "/B1:~Yes", "/B2:A label much wider than its button"])
    button = popup.control("A label much wider than its button")
    picture = popup.picture(button)
    width, height = picture.width, picture.height
    for y in range(3, height - 3):
        for x in list(range(2, 6)) + list(range(width - 6, width - 2)):
            pixel = picture.at(x, y)
            check(max(pixel) >= INK_BELOW, "ink at %d,%d of the %dx%d button: %r" % (x, y, width, height, pixel))
    check(any(ink_rows(picture)), "the label is not drawn at all")
    popup.key("Escape")
    expect_exit(popup, 0, "Escape")


CASES = (fits, eight_lines, times_italic_24, helv_72, beyond_the_limit, wide_button_label)


if __name__ == "__main__":
    list_if_asked(CASES)
    run_case(CASES, sys.argv[1:], "xwd", "xwininfo")
