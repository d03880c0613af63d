"""Driving the built program under a private X session: start a popup, find
its frame and controls, press keys and buttons through xdotool, read the
exit code. Shared by the end-to-end cases of the X11 display."""

import os
import re
import struct
import subprocess
import sys
import time

from .pictures import Picture
from .xprobe import XClient, window_name
from .xsession import HANG_SECONDS, XSession, require_tools, stop, wait_until

MERIVOX2 = os.environ.get("MERIVOX2", "")
FONT_METRICS = os.environ.get("FONT_METRICS", "")
TEXT_RENDER_CHECK = os.environ.get("TEXT_RENDER_CHECK", "")
THREE_BUTTONS = ["Save the changes?", "Editor", "/B1:~Yes", "/B2:~No", "/B3:~Later"]
# A popup ignores keys and clicks for this long after it is shown: they were
# typed for another window. It is shown before its window is mapped, so this
# long after the test first sees it mapped, keys count.
ANSWER_GUARD_S = 0.3
# The exit code of a case that this machine cannot decide (ctest: skipped).
SKIPPED = 77


def xwd_picture(dump):
    """An xwd dump of a true-colour window (ZPixmap, 32 bits a pixel) as a Picture."""
    fields = struct.unpack(">25I", dump[:100])
    header_size, pixmap_format, width, height, byte_order = fields[0], fields[2], fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line, masks, colours = fields[11], fields[12], fields[14:17], fields[19]
    assert pixmap_format == 2 and bits_per_pixel == 32, "xwd dump of format %d, %d bits" % (pixmap_format,
                                                                                          bits_per_pixel)
    start = header_size + 12 * colours
    order = "<" if byte_order == 0 else ">"
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    rgb = bytearray()
    for y in range(height):
        row = dump[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        for (pixel,) in struct.iter_unpack(order + "I", row):
            rgb += bytes((pixel & mask) >> shift for mask, shift in zip(masks, shifts))
    return Picture(width, height, bytes(rgb))


class Popup:
    def __init__(self, session, args, program=None, env=None):
        self.session = session
        self.started = time.monotonic()
        self.proc = subprocess.Popen([program or MERIVOX2] + args, env=dict(session.env, **(env or {})),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            self.frame = wait_until(self._find_frame, "the popup to be mapped")
            self.seen_at = time.monotonic()
        except AssertionError:
            found = self.session.run(["xdotool", "search", "--classname", "^merivox2$"]).stdout.split()
            states = [self.info(int(w))["map"] for w in found]
            stop(self.proc)
            raise AssertionError("popup %r not mapped: windows %r in states %r" % (args, found, states))
        try:
            wait_until(lambda: self.focused() or self.proc.poll() is not None, "the popup to take the focus")
        except AssertionError:
            focus = self.session.run(["xdotool", "getwindowfocus"]).stdout.strip()
            state = self.info(self.frame)["map"]
            stop(self.proc)
            raise AssertionError("popup %r (frame %d, %s) never took the focus; the focus is on %r; stderr %r"
                                 % (args, self.frame, state, focus, self.proc.stderr.read()))

    def _find_frame(self):
        if self.proc.poll() is not None:
            raise AssertionError("merivox2 ended early with %d: %s" % (self.proc.returncode, self.proc.stderr.read()))
        # This process's frame only: the previous popup's window may still be
        # on the server for a moment after that process has ended.
        out = self.session.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                                "--classname", "^merivox2$"]).stdout.split()
        return int(out[0]) if out else None

    def focused(self):
        out = self.session.run(["xdotool", "getwindowfocus"]).stdout.strip()
        return out.isdigit() and int(out) == self.frame

    def xdotool(self, *args):
        result = self.session.run(["xdotool"] + list(args))
        assert result.returncode == 0, result.stderr

    def info(self, window):
        out = self.session.run(["xwininfo", "-id", str(window)]).stdout
        field = lambda name: re.search(name + r":\s+(.*)", out).group(1).strip()
        return {"map": field("Map State"), "width": int(field("Width")), "height": int(field("Height")),
                "x": int(field("Relative upper-left X")), "y": int(field("Relative upper-left Y")),
                "root_x": int(field("Absolute upper-left X")), "root_y": int(field("Absolute upper-left Y"))}

    def name(self, window):
        client = XClient(self.session.display)
        try:
            return window_name(client, window)
        finally:
            client.close()

    def controls(self):
        """Each child of the frame: (window, name, xwininfo fields)."""
        out = self.session.run(["xwininfo", "-children", "-id", str(self.frame)]).stdout
        ids = [int(m, 16) for m in re.findall(r"^\s+(0x[0-9a-f]+) ", out.split("children:")[1], re.M)]
        return [(w, self.name(w), self.info(w)) for w in ids]

    def control(self, name):
        found = [w for w, n, _ in self.controls() if n == name]
        assert found, "no control named %r among %r" % (name, [n for _, n, _ in self.controls()])
        return found[0]

    def picture(self, window):
        """The window as it shows on the screen."""
        shot = subprocess.run(["xwd", "-id", str(window), "-silent"], env=self.session.env, capture_output=True,
                              check=True).stdout
        return xwd_picture(shot)

    def after_guard(self):
        """Waits until the popup counts keys and clicks (see ANSWER_GUARD_S)."""
        left = self.seen_at + ANSWER_GUARD_S - time.monotonic()
        if left > 0:
            time.sleep(left)

    def click(self, name):
        self.after_guard()
        self.xdotool("mousemove", "--window", str(self.control(name)), "10", "8", "click", "1")

    def key(self, *keys):
        self.after_guard()
        self.xdotool("key", "--clearmodifiers", *keys)

    def exit_code(self):
        try:
            return self.proc.wait(HANG_SECONDS)
        except subprocess.TimeoutExpired:
            # What the popup was doing, so that a failure can be explained.
            try:
                with open("/proc/%d/wchan" % self.proc.pid) as wchan:
                    waiting_in = wchan.read().strip()
            except OSError:
                waiting_in = "?"
            pointer = self.session.run(["xdotool", "getmouselocation"]).stdout.strip()
            stop(self.proc)
            raise AssertionError("merivox2 did not end (waiting in %s; pointer %s; stderr %r)"
                                 % (waiting_in, pointer, self.proc.stderr.read()))


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_exit(popup, code, how):
    got = popup.exit_code()
    check(got == code, "%s: exit %d, expected %d" % (how, got, code))


def render_check(session, window, style, font, text, pictures=None):
    """The message control as shown against the engine's own rendering of
    text: (pixels, inked, differing, most), see text_render_check.cpp."""
    argv = [TEXT_RENDER_CHECK, str(window), str(style), font, text] + ([pictures] if pictures else [])
    out = subprocess.run(argv, env=session.env, capture_output=True, check=True).stdout.decode()
    return tuple(int(v) for v in re.findall(r"\d+", out))


def font_metrics(session):
    """The system font's average width and height, as the display measures them."""
    out = subprocess.run([FONT_METRICS], env=session.env, capture_output=True, text=True, check=True).stdout
    return tuple(int(v) for v in out.split())


def run_case(cases, argv, *tools, server_arguments=None):
    """Runs the case named first in argv (a function of the session) in a
    fresh X session, under openbox when argv holds --wm; server_arguments
    maps a case's name to what its X server is started with beyond the usual."""
    if not MERIVOX2:
        sys.exit("MERIVOX2 names the program under test")
    require_tools(*tools)
    case = {f.__name__: f for f in cases}[argv[0]]
    extra = (server_arguments or {}).get(argv[0], ())
    with XSession(window_manager="--wm" in argv, server_arguments=extra) as session:
        case(session)
    print("ok:", " ".join(argv))
