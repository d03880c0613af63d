"""The Wayland display in-process (through wayland_display_probe) on a private
sway: its own frame where the compositor draws none, which window each
click names, keyboards that come and go, a scale that changes while it
shows, a system-modal popup without layer-shell, and a compositor that dies.
Usage: display_test.py CASE"""

import os
import queue
import signal
import subprocess
import sys
import threading
import time

from harness.cases import list_if_asked
from harness import pictures
from harness.swaysession import HANG_SECONDS, SwaySession, stop, wait_until

PROBE = os.environ.get("PROBE", "")
VIRTUAL_POINTER = os.environ.get("VIRTUAL_POINTER", "")
SHOTS = os.environ.get("SHOTS", "")
# The probe's frame (window 100): 300 x 120, buttons 101 and 102 of 120 x 30 at x 20 and 160,
# 10 up from the bottom edge, and a message (103) of 288 x 75 at x 6 along the top.
FRAME = (300, 120)
BUTTONS = {101: 20, 102: 160}
MESSAGE = {"x": 6, "y": 0, "width": 288, "height": 75}
MESSAGE_STYLE = 0x4001  # SS_TEXT | DT_WORDBREAK, as the probe makes it
TEXT_RENDER = os.environ.get("TEXT_RENDER", "")


class Probe:
    def __init__(self, session, *args):
        self.session = session
        self.proc = subprocess.Popen([PROBE] + list(args), env=session.env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.events = queue.Queue()
        threading.Thread(target=self._read_lines, daemon=True).start()

    def window(self):
        """The probe's window once shown with the focus and placed for good."""
        node = self.session.settled_window(self.proc.pid, self._running)
        outer, inner = node["rect"], node["window_rect"]
        self.rect = {"x": outer["x"] + inner["x"], "y": outer["y"] + inner["y"],
                     "width": inner["width"], "height": inner["height"]}
        return node

    def _running(self):
        if self.proc.poll() is not None:
            raise AssertionError("the probe ended with %d: %s" % (self.proc.returncode, self.proc.stderr.read()))

    def _read_lines(self):
        for line in self.proc.stdout:
            self.events.put(line.strip())

    def line(self):
        """The next event line (a bound against hangs only)."""
        try:
            return self.events.get(timeout=HANG_SECONDS)
        except queue.Empty:
            raise AssertionError("no event from the probe")

    def lines_for(self, seconds):
        """Every event line that comes within this time."""
        found, deadline = [], time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return found
            try:
                found.append(self.events.get(timeout=left))
            except queue.Empty:
                return found

    def expect(self, *lines):
        for want in lines:
            got = self.line()
            check(got == want, "event %r, expected %r" % (got, want))

    def close(self):
        self.proc.stdin.close()
        try:
            self.proc.wait(HANG_SECONDS)
        except subprocess.TimeoutExpired:
            stop(self.proc)
        return self.proc.stderr.read()


def type_until_it_arrives(session, probe, key, line):
    """Types the key until the probe hears it: a keyboard or seat that has
    just appeared reaches the probe only once the probe has asked for it,
    and a key typed before that goes to no one."""
    def typed():
        session.keys(key)
        return probe.lines_for(0.2)
    arrived = wait_until(typed, "%s to arrive" % key)
    check(set(arrived) == {line}, "typing %s gave %r" % (key, arrived))


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def shot(session, name, rect):
    if SHOTS:
        session.screenshot(os.path.join(SHOTS, name + ".png"), rect)
    return pictures.read(session.screenshot(os.path.join(session.scratch, name + ".ppm"), rect))


def button_centre(rect, handle, content_top=0):
    """A push button's centre in layout coordinates; content_top: where the
    frame's content begins below the surface's top edge."""
    return rect["x"] + BUTTONS[handle] + 60, rect["y"] + content_top + FRAME[1] - 10 - 15


# --- cases -------------------------------------------------------------------

def pointer_targets(session):
    """Each press and release names the window under the pointer."""
    probe = Probe(session)
    probe.window()
    session.click(*button_centre(probe.rect, 101))
    probe.expect("press 101", "release 101")
    # Between the two buttons, below the message: the frame itself.
    session.click(probe.rect["x"] + 150, probe.rect["y"] + 95)
    probe.expect("press 100", "release 100")
    # Pressed on one button, released on the other: the window layer decides.
    session.pointer_move(*button_centre(probe.rect, 101))
    session.pointer_do("press")
    session.pointer_move(*button_centre(probe.rect, 102))
    session.pointer_do("release")
    probe.expect("press 101", "release 102")
    probe.close()


def keys(session):
    probe = Probe(session)
    probe.window()
    session.keys("Tab", "shift+Tab", "ISO_Left_Tab", "Left", "Up", "Return", "KP_Enter", "space", "Escape")
    probe.expect("key tab", "key backtab shift", "key backtab shift", "key left", "key up", "key enter",
                 "key keypad-enter", "key space", "key escape")
    session.keys("g", "alt+s", "ctrl+g", "ctrl+Tab", "Tab")
    probe.expect("key character 103", "key character 115 alt", "key tab ctrl", "key tab")
    # wtype's keymaps have one level per key: a capital is its own symbol.
    session.type("G\u05dc\u00e9")
    probe.expect("key character 71", "key character %d" % 0x5dc, "key character %d" % 0xe9)
    probe.close()


def held_key_repeats(session):
    """A key held on the popup repeats at the compositor's rate and stops
    when let go."""
    probe = Probe(session)
    probe.window()
    session.run(["wtype", "-P", "Tab", "-s", "1000", "-p", "Tab"])
    lines = probe.lines_for(0.5)
    check(len(lines) >= 3 and set(lines) == {"key tab"}, "a held Tab: %r" % lines)
    session.keys("Escape")
    probe.expect("key escape")
    probe.close()


def key_held_before_the_focus(session):
    """A key already down when the popup takes the focus presses nothing, and
    does not repeat, until it is let go."""
    holder = subprocess.Popen(["wtype", "-P", "Return", "-s", "2500", "-p", "Return"], env=session.env)
    time.sleep(0.3)
    probe = Probe(session)
    probe.window()
    lines = probe.lines_for(1.0)
    check(lines == [], "the held Enter reached the popup: %r" % lines)
    holder.wait(HANG_SECONDS)
    session.keys("Return")
    probe.expect("key enter")
    probe.close()


def keyboard_comes_and_goes(session):
    """The seat loses its only keyboard while the popup shows, then gets a
    new one with a keymap of its own: keys arrive again. A key typed before
    the popup has heard of the new keyboard cannot reach it (the compositor
    sends it to no one), so the first keys are typed until one arrives."""
    probe = Probe(session)
    probe.window()
    stop(session.keyboard)
    wait_until(lambda: not session._has_device("keyboard"), "the keyboard to go")
    session.keyboard = subprocess.Popen(["wtype", "-s", "3000000"], env=session.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: session._has_device("keyboard"), "the keyboard to come back")
    type_until_it_arrives(session, probe, "Tab", "key tab")
    session.keys("Escape")
    probe.expect("key escape")
    probe.close()


def second_seat(session):
    """A seat that appears while the popup shows, taking the keyboard from
    the first one, is listened to at once."""
    probe = Probe(session)
    probe.window()
    before = {s["name"] for s in session.ipc("get_seats")}
    session.command("seat", "late", "attach", "*")
    wait_until(lambda: {s["name"] for s in session.ipc("get_seats")} - before, "the new seat")
    seats = {s["name"]: [d["type"] for d in s["devices"]] for s in session.ipc("get_seats")}
    check("keyboard" in seats["late"] and "keyboard" not in seats["seat0"],
          "the keyboard moved to the new seat: %r" % seats)
    session.command("[pid=%d]" % probe.proc.pid, "focus")
    type_until_it_arrives(session, probe, "Tab", "key tab")
    probe.close()


def own_frame(session):
    """Without xdg-decoration the popup draws a title bar with its title and
    a close box: the bar moves the window, the box closes it."""
    probe = Probe(session, "--own-frame", "Own frame")
    node = probe.window()
    check(node["deco_rect"]["height"] == 0, "sway draws no title bar: %r" % node["deco_rect"])
    rect = probe.rect
    check(rect["width"] > FRAME[0] and rect["height"] > FRAME[1] + 10, "frame around the content: %r" % rect)
    picture = shot(session, "own-frame", rect)
    title_bar = picture.crop(4, 4, rect["width"] - 40, 10)
    check(title_bar.most_common() == pictures.TITLE_ACTIVE, "an active title bar: %r" % (title_bar.most_common(),))
    check(picture.crop(6, 2, 120, 18).bright_pixels() > 20, "the title is drawn on the bar")
    border = rect["width"] - FRAME[0]
    content_top = rect["height"] - FRAME[1] - border // 2

    # Clicks inside the content still name its windows.
    session.click(*button_centre({"x": rect["x"] + border // 2, "y": rect["y"]}, 102, content_top))
    probe.expect("press 102", "release 102")

    # Dragging the title bar moves the window with the pointer. The move
    # begins when the compositor has the popup's answer to the press, so the
    # first steps of the drag may come before it: the window moves by the
    # steps after, at most by the whole drag, and ends under the pointer.
    start = (rect["x"] + 60, rect["y"] + 8)
    session.pointer_move(*start)
    session.pointer_do("press")
    for step in range(1, 6):
        session.pointer_move(start[0] + 20 * step, start[1] + 10 * step)
    session.pointer_do("release")
    moved = wait_until(lambda: (lambda n: n if n and n["rect"]["x"] != node["rect"]["x"] else None)(
        session.window_of(pid=probe.proc.pid)), "the window to move")
    dx, dy = moved["rect"]["x"] - node["rect"]["x"], moved["rect"]["y"] - node["rect"]["y"]
    check(0 < dx <= 100 and 0 < dy <= 50 and dx == 2 * dy, "moved from %r to %r" % (node["rect"], moved["rect"]))
    end = (start[0] + 100, start[1] + 50)
    check(moved["rect"]["x"] <= end[0] < moved["rect"]["x"] + moved["rect"]["width"]
          and moved["rect"]["y"] <= end[1] < moved["rect"]["y"] + moved["rect"]["height"],
          "the pointer at %r is off the moved window %r" % (end, moved["rect"]))
    probe.window()

    # A press on the close box and a release elsewhere closes nothing; a
    # press and release inside it closes.
    box = (probe.rect["x"] + probe.rect["width"] - 12, probe.rect["y"] + 10)
    session.pointer_move(*box)
    session.pointer_do("press")
    session.pointer_move(box[0] - 100, box[1] + 50)
    session.pointer_do("release")
    session.click(*box)
    probe.expect("close 100")
    probe.close()


def modal_without_layer_shell(session):
    """Where no layer-shell is offered, a system-modal popup is a normal window."""
    probe = Probe(session, "--modal", "--no-layer-shell")
    node = probe.window()
    check(node["type"] == "floating_con" and node.get("app_id") == "merivox2", "a normal window: %r" % node["type"])
    session.keys("Tab")
    probe.expect("key tab")
    probe.close()


def scale_changes(session):
    """The output's scale goes from 1 to 2 under a shown popup: it draws
    itself anew at twice the pixels."""
    probe = Probe(session, "Scale")
    probe.window()
    before = shot(session, "scale-before", probe.rect)
    check(before.width == probe.rect["width"], "scale 1: %d pixels wide" % before.width)
    session.command("output", "HEADLESS-1", "scale", "2")
    time.sleep(0.3)
    probe.window()
    after = shot(session, "scale-after", probe.rect)
    check(after.width == 2 * probe.rect["width"], "scale 2: %d pixels for %d" % (after.width, probe.rect["width"]))
    odd, even = after.crop(0, 0, after.width, 2 * MESSAGE["height"]).sharp_edges()
    check(odd > 20 and even > 20, "drawn at scale 2, not scaled up: sharp edges odd %d even %d" % (odd, even))
    probe.close()


SCRIPTS = [
    ("hebrew", "\u05e2\u05d1\u05e8\u05d9\u05ea: \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"),
    ("arabic", "\u0627\u0644\u0639\u0631\u0628\u064a\u0629: \u0645\u0631\u062d\u0628\u0627 "
               "\u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
    ("mixed", "Mixed: abc \u05e9\u05dc\u05d5\u05dd 123 \u0645\u0631\u062d\u0628\u0627 def"),
    ("three_lines", "\u05e9\u05dc\u05d5\u05dd~\u0645\u0631\u062d\u0628\u0627~Latin after them"),
    ("controls", "Bell \x07 and escape \x1b shown as symbols"),
]


def scripts_drawn_as_rendered(session, scale):
    """Hebrew, Arabic, mixed lines and control characters: what the
    compositor shows of the message is, pixel for pixel, what the text engine
    renders off-screen for the same text at the same scale (shaped, in visual
    order, the controls as their symbols)."""
    for name, text in SCRIPTS:
        probe = Probe(session, "--message", text)
        probe.window()
        area = {"x": probe.rect["x"] + MESSAGE["x"], "y": probe.rect["y"] + MESSAGE["y"],
                "width": MESSAGE["width"], "height": MESSAGE["height"]}
        shown = shot(session, "%s-scale%d" % (name, scale), area)
        reference = os.path.join(session.scratch, "%s-rendered.ppm" % name)
        subprocess.run([TEXT_RENDER, str(scale), str(MESSAGE["width"]), str(MESSAGE["height"]), str(MESSAGE_STYLE),
                        text.replace("~", "\n"), reference], check=True)
        rendered = pictures.read(reference)
        check((shown.width, shown.height) == (rendered.width, rendered.height),
              "%s: shown %dx%d, rendered %dx%d" % (name, shown.width, shown.height, rendered.width, rendered.height))
        check(rendered.dark_pixels() > 30, "%s: the engine inks the text" % name)
        check(shown.pixels == rendered.pixels, "%s at scale %d: %d pixels differ from the engine's"
              % (name, scale, shown.differing(rendered)))
        probe.close()


def scripts_at_scale_1(session):
    scripts_drawn_as_rendered(session, 1)


def scripts_at_scale_2(session):
    session.command("output", "HEADLESS-1", "scale", "2")
    scripts_drawn_as_rendered(session, 2)


def compositor_gone(session):
    probe = Probe(session)
    probe.window()
    session.sway.send_signal(signal.SIGKILL)
    session.sway.wait()
    probe.expect("lost")
    errors = probe.close().strip().splitlines()
    check(len(errors) == 1 and "Wayland compositor" in errors[0], "one line on stderr: %r" % errors)


CASES = {f.__name__: f for f in (pointer_targets, keys, held_key_repeats, key_held_before_the_focus,
                                 keyboard_comes_and_goes, second_seat, own_frame,
                                 modal_without_layer_shell, scale_changes, scripts_at_scale_1, scripts_at_scale_2,
                                 compositor_gone)}


def main(argv):
    if not (PROBE and VIRTUAL_POINTER and TEXT_RENDER):
        sys.exit("PROBE, VIRTUAL_POINTER and TEXT_RENDER name the programs under test")
    # Keys repeat soon and fast, so that a held key shows it well within a second.
    with SwaySession(pointer=True, virtual_pointer=VIRTUAL_POINTER,
                     config_lines=["input type:keyboard repeat_delay 150", "input type:keyboard repeat_rate 40"]) as session:
        CASES[argv[0]](session)
    print("ok:", argv[0])


if __name__ == "__main__":
    list_if_asked(CASES)
    main(sys.argv[1:])
