"""The built program end to end on a private sway (headless), native Wayland:
keys through wtype, clicks through sway's seat cursor over a held virtual
pointer, checked by exit code, sway's window tree and grim screenshots.
Usage: popup_test.py CASE"""

import os
import signal
import subprocess
import sys
import time

from harness.cases import list_if_asked
from harness import pictures
from harness.module_tree import program_without
from harness.process_maps import SHAPING_FILES, face_source_problem, shaping_loaded, unicode_loaded
from harness.swaysession import HANG_SECONDS, SwaySession, stop, wait_until

MERIVOX2 = os.environ.get("MERIVOX2", "")
FONT_METRICS = os.environ.get("FONT_METRICS", "")
VIRTUAL_POINTER = os.environ.get("VIRTUAL_POINTER", "")
ACTIVATION_TOKEN = os.environ.get("ACTIVATION_TOKEN", "")
SHOTS = os.environ.get("SHOTS", "")  # where screenshots are kept for a person to look at
THREE_BUTTONS = ["Save the changes?", "Editor", "/B1:~Yes", "/B2:~No", "/B3:~Later"]
# Dialog units of the popup's template: the frame, and push button n's left edge.
FRAME_UNITS = (195, 53)
BUTTON_UNITS = lambda n: (4 + 65 * (n - 1), 3, 60, 12)  # noqa: E731
# Keys and clicks that would press a button are ignored for a moment after
# the popup is shown, so that an answer meant for another window cannot hit it.
GUARD_SECONDS = 0.4


class Popup:
    def __init__(self, session, args, env=None):
        self.session = session
        self.args = args
        self.started = time.monotonic()
        self.proc = subprocess.Popen([MERIVOX2] + args, env=env or session.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def mapped(self):
        """Waits until sway shows the popup focused and placed; returns its tree node."""
        try:
            self.node = self.session.settled_window(self.proc.pid, self._running)
        except AssertionError:
            stop(self.proc)
            raise
        self._place()
        return self.node

    def _running(self):
        if self.proc.poll() is not None:
            raise AssertionError("merivox2 %r ended early with %d: %s"
                                 % (self.args, self.proc.returncode, self.proc.stderr.read()))

    def _place(self):
        # The surface within sway's frame, in layout coordinates.
        outer, inner = self.node["rect"], self.node["window_rect"]
        self.rect = {"x": outer["x"] + inner["x"], "y": outer["y"] + inner["y"],
                     "width": inner["width"], "height": inner["height"]}

    def ready(self):
        """Mapped, focused and past the guard against early answers. Read
        again after it: sway makes its title bar taller for a title whose
        glyphs need it, and the window moves down."""
        self.mapped()
        time.sleep(GUARD_SECONDS)
        self.node = self.session.window_of(pid=self.proc.pid) or self.node
        self._place()
        return self.node

    def button_centre(self, n, metrics):
        """Layout coordinates of push button n's centre."""
        width, height = metrics
        x, y, cx, cy = BUTTON_UNITS(n)
        rect = self.rect
        return (rect["x"] + (x + cx / 2) * width / 4,
                rect["y"] + rect["height"] - (y + cy / 2) * height / 8)

    def exit_code(self):
        try:
            return self.proc.wait(HANG_SECONDS)
        except subprocess.TimeoutExpired:
            stop(self.proc)
            raise AssertionError("merivox2 %r did not end; stderr %r" % (self.args, self.proc.stderr.read()))

    def stderr(self):
        return self.proc.stderr.read().decode()


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_exit(popup, code, how):
    got = popup.exit_code()
    check(got == code, "%s: exit %d, expected %d (stderr %r)" % (how, got, code, popup.stderr()))


def font_metrics(session):
    """The system font's average width and height, as the display measures them."""
    out = subprocess.run([FONT_METRICS], env=session.env, capture_output=True, text=True, check=True).stdout
    return tuple(int(v) for v in out.split())


def keep_shot(session, name, rect):
    """A screenshot to read, and (with SHOTS set) the same as PNG to look at."""
    if SHOTS:
        session.screenshot(os.path.join(SHOTS, name + ".png"), rect)
    return session.screenshot(os.path.join(session.scratch, name + ".ppm"), rect)


# --- cases -------------------------------------------------------------------

def buttons_by_click(session):
    metrics = font_metrics(session)
    for number in (1, 2, 3):
        popup = Popup(session, THREE_BUTTONS)
        popup.ready()
        session.click(*popup.button_centre(number, metrics))
        expect_exit(popup, 10 * number, "click on button %d" % number)


def click_needs_release_inside(session):
    """A press on a button and a release outside it presses nothing."""
    metrics = font_metrics(session)
    popup = Popup(session, THREE_BUTTONS)
    popup.ready()
    x, y = popup.button_centre(2, metrics)
    session.pointer_move(x, y)
    session.pointer_do("press")
    session.pointer_move(popup.rect["x"] + 5, popup.rect["y"] + 5)
    session.pointer_do("release")
    time.sleep(0.2)
    check(popup.proc.poll() is None, "a release outside the button ended the popup")
    session.keys("Escape")
    expect_exit(popup, 0, "Escape after a cancelled click")


KEY_CASES = [
    (["Return"], 10, "Enter on the first button"),
    (["Tab", "Return"], 20, "Tab, Enter"),
    (["Tab", "Tab", "Return"], 30, "Tab, Tab, Enter"),
    (["shift+Tab", "Return"], 30, "Shift+Tab wraps to the last button"),
    (["Right", "KP_Enter"], 20, "an arrow, keypad Enter"),
    (["Right", "Right", "Left", "Return"], 20, "arrows both ways"),
    (["space"], 10, "Space"),
    (["Tab", "space"], 20, "Tab, Space"),
    (["y"], 10, "mnemonic y"),
    (["n"], 20, "mnemonic n"),
    (["l"], 30, "mnemonic l"),
    (["alt+n"], 20, "mnemonic with Alt"),
    (["shift+l"], 30, "mnemonic in upper case"),
    (["ctrl+n", "Escape"], 0, "Ctrl+letter presses no mnemonic"),
    (["Escape"], 0, "Escape"),
]


def buttons_by_key(session):
    for keys, code, how in KEY_CASES:
        popup = Popup(session, THREE_BUTTONS)
        popup.ready()
        session.keys(*keys)
        expect_exit(popup, code, how)


def outlines(session, popup, metrics):
    """For each push button, whether it shows the heavier outline: above its
    light top bevel lies a dark line, not the popup's ground."""
    width, height = metrics
    shot = pictures.read(keep_shot(session, "outlines", popup.rect))
    found = []
    for n in (1, 2, 3):
        x, y, cx, cy = BUTTON_UNITS(n)
        column = int((x + cx * 0.15) * width / 4)  # clear of the centred label
        centre = int(popup.rect["height"] - (y + cy / 2) * height / 8)
        seen = []
        for row in range(centre, max(centre - int(cy * height / 8), 0), -1):
            colour = shot.at(column, row)
            if not seen or seen[-1] != colour:
                seen.append(colour)
        bevel = max(range(len(seen)), key=lambda i: sum(seen[i]))
        found.append(bevel + 1 < len(seen) and sum(seen[bevel + 1]) < sum(pictures.FACE))
    return found


def default_emphasis_follows_the_focus(session):
    """The heavier outline marks the button Enter presses: the focused one."""
    metrics = font_metrics(session)
    popup = Popup(session, THREE_BUTTONS)
    popup.ready()
    check(outlines(session, popup, metrics) == [True, False, False],
          "outlines at the start: %r" % outlines(session, popup, metrics))
    for tabs, expected in ((1, [False, True, False]), (2, [False, False, True])):
        session.keys("Tab")
        wait_until(lambda: outlines(session, popup, metrics) == expected,
                   "the outline on button %d only after %d Tab" % (expected.index(True) + 1, tabs))
    session.keys("Return")
    expect_exit(popup, 30, "Enter on the outlined button")


def close_by_compositor(session):
    popup = Popup(session, THREE_BUTTONS)
    popup.mapped()
    # Closing works at once, guard or not.
    session.command("[pid=%d]" % popup.proc.pid, "kill")
    expect_exit(popup, 0, "closed by the compositor")


def timeout(session):
    popup = Popup(session, ["Closes by itself", "/T:1"])
    popup.mapped()
    expect_exit(popup, 40, "time-out")
    elapsed = time.monotonic() - popup.started
    check(elapsed >= 0.9, "ended after %.2f s, before its second" % elapsed)


def window(session):
    """Floating, focused, titled, of the template's size, with a picture that
    shows the message and three buttons."""
    width, height = font_metrics(session)
    popup = Popup(session, ["Disk full~Continue?", "Backup \u00fcber \x1b", "/B1:~Yes", "/B2:~No", "/B3:~Later"])
    node = popup.mapped()
    check(node.get("border") == "normal", "sway draws the popup's frame: border %r" % node.get("border"))
    check(node["type"] == "floating_con", "a fixed-size popup floats: %r" % node["type"])
    check(node.get("app_id") == "merivox2", "app_id %r" % node.get("app_id"))
    check(node.get("name") == "Backup \u00fcber \u241b", "title with its control shown: %r" % node.get("name"))
    check(node.get("shell") == "xdg_shell", "a native client: %r" % node.get("shell"))
    rect = popup.rect
    check(abs(rect["width"] - FRAME_UNITS[0] * width / 4) <= 1 and abs(rect["height"] - FRAME_UNITS[1] * height / 8) <= 1,
          "size %dx%d for 195x53 units of %dx%d" % (rect["width"], rect["height"], width, height))
    shot = pictures.read(keep_shot(session, "window-scale1", rect))
    check(shot.most_common() == pictures.FACE, "the popup's face colour fills it: %r" % (shot.most_common(),))
    for n in (1, 2, 3):
        x, y = popup.button_centre(n, (width, height))
        box = shot.crop(x - rect["x"] - 20, y - rect["y"] - 6, 40, 12)
        check(box.dark_pixels() > 10, "button %d carries a label" % n)
    message = shot.crop(3 * width / 4, 2, 100, height)
    check(message.dark_pixels() > 20, "the message is drawn")
    check(shaping_loaded(popup.proc.pid) == set(), "a Latin popup loaded %r" % shaping_loaded(popup.proc.pid))
    check(unicode_loaded(popup.proc.pid) == set(), "a Latin popup loaded %r" % unicode_loaded(popup.proc.pid))
    session.keys("Escape")
    expect_exit(popup, 0, "Escape")


def usage(session):
    """Without a message: the usage text with one OK button in the middle slot."""
    metrics = font_metrics(session)
    popup = Popup(session, [])
    node = popup.ready()
    shot = pictures.read(keep_shot(session, "usage", popup.rect))
    left, middle, right = [popup.button_centre(n, metrics) for n in (1, 2, 3)]
    rect = popup.rect
    slot = lambda centre: shot.crop(centre[0] - rect["x"] - 25, centre[1] - rect["y"] - 6, 50, 12)  # noqa: E731
    check(slot(middle).dark_pixels() > 10, "OK stands in the middle slot")
    check(slot(left).dark_pixels() == 0 and slot(right).dark_pixels() == 0, "the other slots are empty")
    session.click(*left)
    time.sleep(0.2)
    check(popup.proc.poll() is None, "a click on the empty first slot pressed something")
    session.keys("Return")
    expect_exit(popup, 20, "usage OK")


def overlay_title_bar(session):
    """(left, top, right, height) of an overlay's own title bar on the
    screen: the topmost tall run of its colour (focus marks share the
    colour, one pixel at a time); None while there is none."""
    screen = pictures.read(session.screenshot(os.path.join(session.scratch, "screen.ppm")))
    found = screen.bounds(pictures.TITLE_ACTIVE)
    if not found:
        return None
    left, top, right = found[0], found[1], found[2]
    bar = 0
    while screen.at(left + 1, top + bar) == pictures.TITLE_ACTIVE:
        bar += 1
    return (left, top, right, bar) if bar >= 10 else None


def system_modal(session):
    """/SM: an overlay layer surface that takes the keyboard from the window
    that has it, and gives it back when it ends."""
    other = Popup(session, ["Another window", "Other", "/B1:~Other"])
    other.mapped()
    popup = Popup(session, ["Nothing else now", "Modal", "/SM", "/B1:~OK"])
    wait_until(lambda: overlay_title_bar(session), "the overlay to be drawn")
    check(session.window_of(pid=popup.proc.pid) is None, "a layer surface is no window of the tree")
    keep_shot(session, "system-modal", None)
    time.sleep(GUARD_SECONDS)
    session.keys("Return")
    expect_exit(popup, 10, "Enter reaches the system-modal popup")
    check(other.proc.poll() is None, "the other window got no key")
    wait_until(lambda: (session.window_of(pid=other.proc.pid) or {}).get("focused"), "the focus to come back")

    # The overlay has no frame from the compositor: its own close box closes it.
    popup = Popup(session, ["Close me by the box", "Modal", "/SM", "/B1:~OK"])
    left, top, right, bar = wait_until(lambda: overlay_title_bar(session), "the overlay to be drawn")
    # The close box sits at the bar's right end, as high as the bar allows.
    session.click(right - bar / 2, top + bar / 2)
    expect_exit(popup, 0, "the overlay's close box")
    check(other.proc.poll() is None, "the click reached the other window")

    wait_until(lambda: (session.window_of(pid=other.proc.pid) or {}).get("focused"), "the focus to come back")
    time.sleep(GUARD_SECONDS)
    session.keys("Escape")
    expect_exit(other, 0, "Escape on the other window")


def scale2(session):
    """At output scale 2 the popup is drawn at twice the pixels: its buffer
    has sharp edges on odd device pixels too, which an upscaled picture of
    scale 1 cannot have."""
    width, height = font_metrics(session)
    popup = Popup(session, ["Sharp at scale 2~The quick brown fox", "Scale", "/B1:~Yes", "/B2:~No"])
    node = popup.ready()
    rect = popup.rect
    shot = pictures.read(keep_shot(session, "window-scale2", rect))
    check(shot.width == 2 * rect["width"] and shot.height == 2 * rect["height"],
          "grim shows %dx%d device pixels for %dx%d" % (shot.width, shot.height, rect["width"], rect["height"]))
    message = shot.crop(0, 0, shot.width, shot.height // 2)
    odd, even = message.sharp_edges()
    check(odd > 50 and even > 50, "sharp edges on odd %d and even %d device pixels" % (odd, even))
    session.click(*popup.button_centre(2, (width, height)))
    expect_exit(popup, 20, "click at scale 2")


def right_to_left(session):
    """Hebrew and Arabic text; a Hebrew mnemonic typed on the keyboard."""
    popup = Popup(session, ["\u05e2\u05d1\u05e8\u05d9\u05ea: \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd~"
                            "\u0627\u0644\u0639\u0631\u0628\u064a\u0629: \u0645\u0631\u062d\u0628\u0627",
                            "\u05db\u05d5\u05ea\u05e8\u05ea", "/B1:~Yes", "/B2:~\u05dc\u05d0"])
    node = popup.ready()
    check(node.get("name") == "\u05db\u05d5\u05ea\u05e8\u05ea", "Hebrew title: %r" % node.get("name"))
    shot = pictures.read(keep_shot(session, "right-to-left", popup.rect))
    check(shot.crop(0, 0, shot.width, shot.height // 2).dark_pixels() > 50, "the message is drawn")
    # The display module found the shaping module beside it: shaped, and
    # nothing on stderr about text drawn unshaped.
    check(shaping_loaded(popup.proc.pid) == set(SHAPING_FILES),
          "a Hebrew popup loaded %r" % shaping_loaded(popup.proc.pid))
    session.type("\u05dc")
    expect_exit(popup, 20, "the Hebrew mnemonic")
    check(popup.stderr() == "", "stderr %r" % popup.stderr())


def activation(session):
    """A launcher's activation token gets the popup the focus where the
    compositor would not give it on its own (here: no_focus for merivox2,
    and activation requests obeyed)."""
    first = Popup(session, ["First", "First", "/B1:~OK"])
    first.mapped()
    second = Popup(session, ["Second", "Second", "/B1:~OK"])
    wait_until(lambda: session.window_of(pid=second.proc.pid), "the second popup to be shown")
    time.sleep(GUARD_SECONDS)
    check(not session.window_of(pid=second.proc.pid)["focused"], "no_focus keeps a popup without a token out")
    token = subprocess.run([ACTIVATION_TOKEN], env=session.env, capture_output=True, text=True, check=True)
    third = Popup(session, ["Third", "Third", "/B1:~OK"],
                  env=dict(session.env, XDG_ACTIVATION_TOKEN=token.stdout.strip()))
    third.ready()
    session.keys("Escape")
    expect_exit(third, 0, "Escape on the activated popup")
    for popup in (second, first):
        session.command("[pid=%d]" % popup.proc.pid, "kill")
        expect_exit(popup, 0, "closed by the compositor")


def compositor_gone(session):
    popup = Popup(session, THREE_BUTTONS)
    popup.mapped()
    session.sway.send_signal(signal.SIGKILL)
    session.sway.wait()
    code = popup.exit_code()
    lines = popup.stderr().strip().splitlines()
    check(code == 0, "exit %d when the compositor died" % code)
    check(len(lines) == 1 and "Wayland" in lines[0], "one line on stderr: %r" % lines)


def drawn_from_face_cache(session):
    """A popup whose faces come from the face cache is, pixel for pixel, the
    popup fontconfig gives: the first one with an empty cache home asks
    fontconfig (its font caches are mapped) and writes the cache, the second
    finds every face there, its Hebrew fallback too, and never loads
    fontconfig's configuration."""
    import tempfile

    with tempfile.TemporaryDirectory() as scratch:
        args = ["Disk full~Continue? \u05e9\u05dc\u05d5\u05dd", "Backup", "/B1:~Yes", "/B2:~No"]
        shots = []
        for run in ("fontconfig", "cache"):
            popup = Popup(session, args, env=dict(session.env, XDG_CACHE_HOME=scratch))
            popup.ready()
            shots.append(pictures.read(keep_shot(session, "face-cache-%s" % run, popup.rect)))
            problem = face_source_problem(run, popup.proc.pid, scratch)
            check(problem is None, problem)
            session.keys("Escape")
            expect_exit(popup, 0, "Escape (%s)" % run)
    first, second = shots
    check(first.crop(0, 0, first.width, first.height // 2).dark_pixels() > 50, "the message is drawn")
    check((first.width, first.height) == (second.width, second.height), "sizes differ")
    check(first.pixels == second.pixels, "%d pixels differ between the popup from fontconfig and the one from "
          "the cache" % first.differing(second))


def no_font_matching(session):
    """Without the font-matching module a face the face cache lacks cannot be
    had: a line names the module, another says no font was found, and the
    popup ends with 0 without showing a window."""
    import tempfile
    with tempfile.TemporaryDirectory() as scratch:
        program = program_without(MERIVOX2, os.path.join(scratch, "tree"), {"merivox2-fontconfig.so"})
        env = dict(session.env, XDG_CACHE_HOME=os.path.join(scratch, "cache"), MERIVOX_DISPLAY="wayland")
        result = subprocess.run([program] + THREE_BUTTONS, env=env, capture_output=True, text=True,
                                timeout=HANG_SECONDS)
    check(result.returncode == 0, "exit %d without the font-matching module, expected 0" % result.returncode)
    check("merivox2-fontconfig.so" in result.stderr and "no font found" in result.stderr,
          "stderr without the font-matching module: %r" % result.stderr)


CASES = {f.__name__: f for f in (buttons_by_click, click_needs_release_inside, buttons_by_key,
                                 default_emphasis_follows_the_focus, close_by_compositor, timeout, window, usage, system_modal, scale2, right_to_left, activation,
                                 compositor_gone, drawn_from_face_cache, no_font_matching)}
SCALES = {"scale2": 2}
CONFIG = {"activation": ['no_focus [app_id="merivox2"]', "focus_on_window_activation focus"]}


def main(argv):
    if not (MERIVOX2 and FONT_METRICS and VIRTUAL_POINTER):
        sys.exit("MERIVOX2, FONT_METRICS and VIRTUAL_POINTER name the programs under test")
    case = CASES[argv[0]]
    with SwaySession(scale=SCALES.get(argv[0], 1), pointer=True, virtual_pointer=VIRTUAL_POINTER,
                     config_lines=CONFIG.get(argv[0], ())) as session:
        case(session)
    print("ok:", argv[0])


if __name__ == "__main__":
    list_if_asked(CASES)
    main(sys.argv[1:])
