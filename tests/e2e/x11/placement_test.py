"""Where the popup and the fatal-error box appear on a desktop of several
monitors (RandR 1.5 monitors defined with `xrandr --setmonitor` on Xvfb):
centred on the monitor that holds the pointer, in root coordinates.
Usage: placement_test.py CASE [--wm]"""

import os
import sys

from harness.cases import list_if_asked
from harness.popup_driver import THREE_BUTTONS, Popup, check, expect_exit, run_case
from harness.xsession import wait_until

MESSAGE_BOX = os.environ.get("MESSAGE_BOX", "")

# (name, x, y, width, height) in root coordinates, top-left origin, on a
# 1280 x 1024 screen. The first pair is the desktop of the report that found
# the popup always on the left monitor: the left one short, the right one tall.
TWO_MONITORS = [("L", 0, 0, 640, 300), ("R", 640, 0, 640, 1024)]
THREE_MONITORS = [("A", 0, 0, 400, 400), ("B", 400, 0, 480, 1024), ("C", 880, 256, 400, 768)]

# A window manager puts its frame where the popup asked to be; the client
# window inside it lies by the border and the title bar further in.
WM_SLACK_X = 8
WM_SLACK_Y = 40


def define_monitors(session, monitors):
    for name, x, y, width, height in monitors:
        # The physical size (mm) only has to be plausible.
        geometry = "%d/%dx%d/%d+%d+%d" % (width, width // 4, height, height // 4, x, y)
        result = session.run(["xrandr", "--setmonitor", name, geometry, "none"])
        check(result.returncode == 0, "xrandr --setmonitor %s: %s" % (name, result.stderr))
    listed = session.run(["xrandr", "--listmonitors"]).stdout
    for name, *_ in monitors:
        check(" %s " % name in listed, "monitor %s not defined: %s" % (name, listed))


def move_pointer(session, x, y):
    """Moves the pointer and waits until the server has it there: xdotool's
    request may otherwise still wait behind the popup's question."""
    session.run(["xdotool", "mousemove", str(x), str(y)])
    wait_until(lambda: session.run(["xdotool", "getmouselocation"]).stdout.startswith("x:%d y:%d " % (x, y)),
               "the pointer to reach %d,%d" % (x, y))


def parent_of(session, window):
    out = session.run(["xwininfo", "-children", "-id", str(window)]).stdout
    return int(out.split("Parent window id:")[1].split()[0], 16)


def window_exists(session, window):
    return session.run(["xwininfo", "-id", str(window)]).returncode == 0


def centred_place(monitor, width, height):
    """Where centring puts a window on this monitor (top-left, root coordinates):
    each half by itself, remainders dropped, y counted upwards from the bottom."""
    _, x, y, monitor_width, monitor_height = monitor
    left = x + monitor_width // 2 - width // 2
    from_bottom = monitor_height // 2 - height // 2
    top = y + monitor_height - from_bottom - height
    return left, top


def check_place(session, popup, monitor, with_wm):
    frame = popup.info(popup.frame)
    left, top = centred_place(monitor, frame["width"], frame["height"])
    at = (frame["root_x"], frame["root_y"])
    name = monitor[0]
    if with_wm:
        near = 0 <= at[0] - left <= WM_SLACK_X and 0 <= at[1] - top <= WM_SLACK_Y
    else:
        near = at == (left, top)
    check(near, "pointer on %s: popup at %r, expected %r" % (name, at, (left, top)))
    _, x, y, width, height = monitor
    centre = (at[0] + frame["width"] // 2, at[1] + frame["height"] // 2)
    check(x <= centre[0] < x + width and y <= centre[1] < y + height,
          "pointer on %s: the popup's centre %r lies off that monitor" % (name, centre))


def centred_under_pointer(session, monitors, args, program=None):
    define_monitors(session, monitors)
    for monitor in monitors:
        _, x, y, width, height = monitor
        move_pointer(session, x + width // 2, y + height // 2)
        popup = Popup(session, args, program)
        check_place(session, popup, monitor, session.wm is not None)
        framed_in = parent_of(session, popup.frame)
        popup.key("Escape")
        expect_exit(popup, 0, "Escape")
        if session.wm is not None:
            # The next popup's window may get the same id from the server; a
            # window manager that has not yet seen this one go would take it
            # for this one and put it back in this one's place.
            wait_until(lambda: not window_exists(session, framed_in), "the window manager to drop its frame")


def two_monitors(session):
    centred_under_pointer(session, TWO_MONITORS, THREE_BUTTONS)


def three_monitors(session):
    centred_under_pointer(session, THREE_MONITORS, THREE_BUTTONS)


def message_box(session):
    """The box a fatal error is reported in is placed the same way."""
    if not MESSAGE_BOX:
        sys.exit("MESSAGE_BOX names the built message_box_probe")
    centred_under_pointer(session, THREE_MONITORS, ["The popup could not get memory.", "merivox2"],
                          program=MESSAGE_BOX)


CASES = (two_monitors, three_monitors, message_box)


if __name__ == "__main__":
    list_if_asked(CASES)
    run_case(CASES, sys.argv[1:], "xrandr", "xwininfo")
