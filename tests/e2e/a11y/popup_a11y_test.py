"""The built popup as a screen reader sees it, against the real stack: a
private session bus, at-spi2-core's bus launcher and registry, Xvfb with
openbox (or a headless sway for the wayland_ cases), and a pyatspi client
that finds the popup by its process, reads its objects, follows the focus
events and presses the buttons through their Action; a keystroke listener
registered as Orca registers one, and Orca itself through its debug log.
Usage: popup_a11y_test.py CASE"""

import faulthandler
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from harness.cases import list_if_asked
from harness.a11ysession import A11ySession
from harness.swaysession import SwaySession
from harness.xprobe import XClient
from harness.xsession import HANG_SECONDS, XSession, stop, wait_until

MERIVOX2 = os.environ.get("MERIVOX2", "")
MODULE = "merivox2-a11y.so"
pyatspi = None  # imported once the private session is in the environment
GLib = None


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def pump():
    """Lets pyatspi receive what the bus has for it."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(condition, what):
    def pumped():
        pump()
        return condition()
    return wait_until(pumped, what)


class Events:
    """The events a screen reader listens to, as (type, role, name, detail1)."""

    TYPES = ("window:activate", "window:deactivate", "window:create", "window:destroy",
             "object:state-changed:focused", "object:state-changed:active", "object:state-changed:is-default",
             "focus:", "object:children-changed")

    def __init__(self):
        self.seen = []
        for event_type in self.TYPES:
            pyatspi.Registry.registerEventListener(self._on_event, event_type)

    def _on_event(self, event):
        try:
            source = (event.source.getRole(), event.source.name)
        except Exception:  # the source may be gone already
            source = (None, None)
        self.seen.append((event.type, source[0], source[1], event.detail1))

    def has(self, event_type, role=None, name=None, detail1=None):
        return any(t.startswith(event_type) and (role is None or r == role) and (name is None or n == name)
                   and (detail1 is None or d == detail1) for t, r, n, d in self.seen)

    def count(self, event_type, role=None, name=None, detail1=None):
        return sum(1 for t, r, n, d in self.seen if t.startswith(event_type) and (role is None or r == role)
                   and (name is None or n == name) and (detail1 is None or d == detail1))

    def index(self, event_type, role=None, name=None):
        for i, (t, r, n, _) in enumerate(self.seen):
            if t.startswith(event_type) and (role is None or r == role) and (name is None or n == name):
                return i
        return -1

    def clear(self):
        self.seen = []


class XDesktop:
    """Xvfb with openbox: where the popup shows, and keys typed into it."""

    def __init__(self):
        self.x = XSession(window_manager=True)
        self.display = self.x.display
        self.env = {"DISPLAY": self.display}
        self.module = "merivox2-x11.so"

    def shown(self, pid):
        out = self.x.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                          "--classname", "^merivox2$"]).stdout.split()
        return bool(out)

    def key(self, *keys):
        self.x.run(["xdotool", "key"] + list(keys))

    def focus(self, pid):
        """Gives the window of pid the focus, as a click on it or Alt+Tab would."""
        window = self.x.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                             "--classname", "^merivox2$"]).stdout.split()
        check(window, "a window of pid %d" % pid)
        result = self.x.run(["xdotool", "windowactivate", "--sync", window[0]])
        check(result.returncode == 0, "xdotool windowactivate: %r" % result.stderr)

    def close(self):
        self.x.close()


class WaylandDesktop:
    """A headless sway (run through unshare, see swaysession.py)."""

    def __init__(self):
        self.sway = SwaySession()
        self.env = {name: self.sway.env[name] for name in ("WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SWAYSOCK")}
        self.module = "merivox2-wayland.so"

    def shown(self, pid):
        return self.sway.window_of(pid=pid) is not None

    def key(self, *keys):
        self.sway.keys(*keys)

    def focus(self, pid):
        """Gives the window of pid the focus, as a click on it or Alt+Tab would."""
        self.sway.command("[pid=%d]" % pid, "focus")

    def close(self):
        self.sway.close()


class Popup:
    """One run of the program, and its application object once it is on the bus."""

    # A popup takes no answer in its first 300 ms (keys and clicks then were
    # meant for another window); these tests answer as a user who reads first.
    READING_SECONDS = 0.35

    def __init__(self, desktop, args, env):
        self.desktop = desktop
        self.proc = subprocess.Popen([MERIVOX2] + args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wait_until(self._shown, "the popup's window")
        time.sleep(self.READING_SECONDS)

    def _shown(self):
        if self.proc.poll() is not None:
            raise AssertionError("merivox2 ended early with %d: %r" % (self.proc.returncode, self.proc.stderr.read()))
        return self.desktop.shown(self.proc.pid)

    def application(self):
        def found():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            return None
        return wait_for(found, "the popup's application on the accessibility bus")

    def dialog(self):
        app = self.application()
        wait_for(lambda: app.childCount == 1, "the popup's one window")
        return app[0]

    def mapped(self):
        with open("/proc/%d/maps" % self.proc.pid) as maps:
            return maps.read()

    def module_loaded(self):
        mapped = self.mapped()
        return MODULE in mapped, "libdbus-1" in mapped

    def wait(self):
        try:
            return self.proc.wait(HANG_SECONDS)
        finally:
            stop(self.proc)

    def stderr(self):
        return self.proc.stderr.read().decode(errors="replace")


def states(obj):
    return set(obj.getState().getStates())


def children(obj):
    return [obj[i] for i in range(obj.childCount)]


def buttons(dialog):
    return [c for c in children(dialog) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON]


def label(dialog):
    labels = [c for c in children(dialog) if c.getRole() == pyatspi.ROLE_LABEL]
    check(len(labels) == 1, "one label, found %r" % [l.name for l in labels])
    return labels[0]


def lines(obj):
    text = obj.queryText()
    found, offset = [], 0
    while offset < text.characterCount:
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        check(start == offset and end > start, "line at %d: %r %d..%d" % (offset, line, start, end))
        found.append(line.rstrip("\n"))
        offset = end
    return found


def line_starts(obj):
    """Where each line the screen reader walks through starts."""
    text = obj.queryText()
    starts, offset = [], 0
    while offset < text.characterCount:
        _, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        check(start == offset and end > start, "line at %d: %d..%d" % (offset, start, end))
        starts.append(start)
        offset = end
    return starts


def press(button):
    name = button.name  # the popup may be gone as soon as the click is answered
    action = button.queryAction()
    check(action.nActions == 1 and action.getName(0) == "click", "a button's one action is click")
    check(action.doAction(0), "click on %r was refused" % name)


def expect_exit(popup, code, what):
    status = popup.wait()
    check(status == code, "%s: exit %d, expected %d; stderr %r" % (what, status, code, popup.stderr()))


def check_dialog(dialog, title, message, names, focused, default):
    check(dialog.getRole() == pyatspi.ROLE_DIALOG, "role %s" % dialog.getRoleName())
    check(dialog.name == title, "dialog name %r, expected %r" % (dialog.name, title))
    check(dialog.description == message, "dialog description %r" % dialog.description)
    check({pyatspi.STATE_MODAL, pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING} <= states(dialog),
          "dialog states %r" % states(dialog))
    text = label(dialog).queryText()
    check(text.getText(0, -1) == message, "label text %r" % text.getText(0, -1))
    # The label is the dialog's description, so a screen reader reads it once.
    relations = [(r.getRelationType(), r.getTarget(0).getRole()) for r in label(dialog).getRelationSet()]
    check(relations == [(pyatspi.RELATION_DESCRIPTION_FOR, pyatspi.ROLE_DIALOG)], "label relations %r" % relations)
    found = buttons(dialog)
    check([b.name for b in found] == names, "buttons %r, expected %r" % ([b.name for b in found], names))
    for button in found:
        check((pyatspi.STATE_FOCUSED in states(button)) == (button.name == focused),
              "%r focused: %r" % (button.name, states(button)))
        check((pyatspi.STATE_IS_DEFAULT in states(button)) == (button.name == default),
              "%r default: %r" % (button.name, states(button)))
        check(pyatspi.STATE_FOCUSABLE in states(button), "%r is focusable" % button.name)
    return found


# --- cases --------------------------------------------------------------------------


def one_button(session, x):
    events = Events()
    popup = Popup(x, ["Saved.", "Editor", "/B1:~OK"], session.env)
    app = popup.application()
    check(app.name == "merivox2" and app.getRole() == pyatspi.ROLE_APPLICATION, "application %r" % app.name)
    dialog = popup.dialog()
    # The two hidden buttons are not there at all.
    (ok,) = check_dialog(dialog, "Editor", "Saved.", ["OK"], focused="OK", default="OK")
    check(ok.queryAction().getKeyBinding(0) == "Alt+O", "key binding %r" % ok.queryAction().getKeyBinding(0))
    # What a screen reader reads on opening: the window, then the focused button.
    wait_for(lambda: events.has("focus:", pyatspi.ROLE_PUSH_BUTTON, "OK"), "the focus event on OK")
    activated = events.index("window:activate", pyatspi.ROLE_DIALOG, "Editor")
    check(0 <= activated < events.index("focus:", pyatspi.ROLE_PUSH_BUTTON, "OK"),
          "window activation before the focus: %r" % events.seen)
    press(ok)
    expect_exit(popup, 10, "OK through its action")


def two_buttons(session, x):
    events = Events()
    popup = Popup(x, ["Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No"], session.env)
    check(x.module in popup.mapped(), "shown by %s" % x.module)
    dialog = popup.dialog()
    yes, no = check_dialog(dialog, "Backup", "Disk full\nContinue?", ["Yes", "No"], focused="Yes", default="Yes")
    wait_for(lambda: events.has("focus:", pyatspi.ROLE_PUSH_BUTTON, "Yes"), "the focus on Yes when it opens")
    # The focus moves with Tab and back with Shift+Tab, and the default with
    # it; the events say so.
    for key, gains, loses in (("Tab", no, yes), ("shift+Tab", yes, no), ("Tab", no, yes)):
        events.clear()
        x.key(key)
        wait_for(lambda: events.has("object:state-changed:focused", pyatspi.ROLE_PUSH_BUTTON, gains.name, 1),
                 "%s to move the focus to %s" % (key, gains.name))
        check(events.has("object:state-changed:focused", pyatspi.ROLE_PUSH_BUTTON, loses.name, 0),
              "%s leaves %s: %r" % (key, loses.name, events.seen))
        check(events.has("focus:", pyatspi.ROLE_PUSH_BUTTON, gains.name), "focus event on %s" % gains.name)
        check(pyatspi.STATE_FOCUSED in states(gains) and pyatspi.STATE_FOCUSED not in states(loses),
              "states after %s" % key)
        # The default is the button Enter presses: it moves with the focus.
        check(pyatspi.STATE_IS_DEFAULT in states(gains) and pyatspi.STATE_IS_DEFAULT not in states(loses),
              "is-default after %s: %r, %r" % (key, states(gains), states(loses)))
        check(events.has("object:state-changed:is-default", pyatspi.ROLE_PUSH_BUTTON, gains.name, 1)
              and events.has("object:state-changed:is-default", pyatspi.ROLE_PUSH_BUTTON, loses.name, 0),
              "%s moves is-default to %s: %r" % (key, gains.name, events.seen))
    press(no)
    expect_exit(popup, 20, "No through its action")


def three_buttons(session, x):
    popup = Popup(x, ["Line one~Line two~Line three", "Editor", "/B1:~Yes", "/B2:~No", "/B3:~Later"], session.env)
    dialog = popup.dialog()
    found = check_dialog(dialog, "Editor", "Line one\nLine two\nLine three", ["Yes", "No", "Later"],
                         focused="Yes", default="Yes")
    check(lines(label(dialog)) == ["Line one", "Line two", "Line three"], "lines %r" % lines(label(dialog)))
    check([b.queryAction().getKeyBinding(0) for b in found] == ["Alt+Y", "Alt+N", "Alt+L"], "key bindings")
    press(found[2])
    expect_exit(popup, 30, "Later through its action")


def each_button(session, x):
    """Every button of a three-button popup, pressed through its action in
    turn, ends the popup with its own code."""
    for index, code in ((0, 10), (1, 20), (2, 30)):
        popup = Popup(x, ["Which one?", "Choice", "/B1:~One", "/B2:~Two", "/B3:T~hree"], session.env)
        press(buttons(popup.dialog())[index])
        expect_exit(popup, code, "button %d through its action" % (index + 1))


def usage(session, x):
    popup = Popup(x, [], session.env)
    dialog = popup.dialog()
    text = label(dialog).queryText().getText(0, -1)
    check("/B[1..3]" in text and "Line1~Line2~" in text, "the usage text: %r" % text)
    check(len(lines(label(dialog))) == 4, "the usage text's lines: %r" % lines(label(dialog)))
    (ok,) = buttons(dialog)
    check(pyatspi.STATE_FOCUSED in states(ok), "the usage popup's OK has the focus")
    press(ok)
    expect_exit(popup, 20, "the usage popup's OK through its action")


def timeout(session, x):
    events = Events()
    popup = Popup(x, ["Closing by itself", "Soon", "/T:2", "/B1:~Now"], session.env)
    dialog = popup.dialog()
    check_dialog(dialog, "Soon", "Closing by itself", ["Now"], focused="Now", default="Now")
    wait_for(lambda: popup.proc.poll() is not None or events.has("window:destroy", name="Soon"),
             "the time-out to close the popup")
    expect_exit(popup, 40, "the time-out")
    def gone():
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == popup.proc.pid:
                    return False
            except Exception:  # an application leaving as we ask
                pass
        return True
    wait_for(gone, "the popup to leave the desktop")


def system_modal(session, x):
    events = Events()
    client = XClient(x.display)
    popup = Popup(x, ["Nothing else now", "Hold", "/SM", "/B1:~OK"], session.env)
    wait_until(lambda: not client.can_grab_keyboard(), "the popup to hold the keyboard")
    dialog = popup.dialog()
    (ok,) = check_dialog(dialog, "Hold", "Nothing else now", ["OK"], focused="OK", default="OK")
    check(not client.can_grab_keyboard(), "the grab stays while a screen reader reads the popup")
    # Taking the keyboard grab moves no focus: the dialog is not left.
    wait_for(lambda: events.has("focus:", pyatspi.ROLE_PUSH_BUTTON, "OK"), "the focus event on OK")
    check(not events.has("window:deactivate"), "the grab deactivated the dialog: %r" % events.seen)
    check(events.count("window:activate", pyatspi.ROLE_DIALOG, "Hold") == 1,
          "one activation with the grab: %r" % events.seen)
    press(ok)
    expect_exit(popup, 10, "OK through its action")
    check(client.can_grab_keyboard(), "the keyboard is free again")
    client.close()


def texts(session, x):
    """Control characters and bytes that are not UTF-8 reach the bus as the
    visible symbols and code page 850 characters every display shows (libdbus
    ends a process that hands it invalid UTF-8)."""
    popup = Popup(x, [b"Gr\x94\xe1e\x1b", b"Bell\x07", b"/B1:~\x81ber", b"/B2:~Nein"], session.env)
    dialog = popup.dialog()
    check(dialog.name == "Bell\u2407", "title %r" % dialog.name)
    check(label(dialog).queryText().getText(0, -1) == "Größe\u241b", "message %r" % label(dialog).name)
    first, second = buttons(dialog)
    check(first.name == "über", "button %r" % first.name)
    check(first.queryAction().getKeyBinding(0) == "Alt+Ü", "key binding %r" % first.queryAction().getKeyBinding(0))
    press(second)
    expect_exit(popup, 20, "Nein through its action")


THAI_WORDS = ["ภาษา", "ไทย", "ง่าย", "นิด", "เดียว"]
URL = "https://example.com/a/long/path/that-needs/wrapping/in/a/popup/index.html"


def wrapped_lines(session, x):
    """Long messages wrapped by the display: the accessible lines are the
    drawn ones, and each starts where the script lets a line start: never
    before 。, never inside a Thai word, in a URL only after / or -."""
    japanese = "あ。" * 40
    thai = "".join(THAI_WORDS) * 4
    thai_words = [0]
    for word in THAI_WORDS * 4:
        thai_words.append(thai_words[-1] + len(word))
    message = "See %s now" % URL
    for text, allowed in ((japanese, lambda s: s % 2 == 0),
                          (thai, lambda s: s in thai_words),
                          (message, lambda s: message[s - 1] in " /-")):
        popup = Popup(x, [text, "Lines", "/B1:~OK"], session.env)
        message_label = label(popup.dialog())
        shown = message_label.queryText().getText(0, -1)
        check(shown == text, "the whole message: %r" % shown)
        starts = line_starts(message_label)
        check(len(starts) >= 2 and starts[0] == 0, "%r wrapped into lines starting at %r" % (text[:12], starts))
        for start in starts[1:]:
            check(allowed(start), "%r: a line starts at %d (%r)" % (text[:12], start, text[start:start + 6]))
        press(buttons(popup.dialog())[0])
        expect_exit(popup, 10, "OK through its action")


def wayland_wrapped_lines(session, desktop):
    wrapped_lines(session, desktop)


def bus_lost(session, x):
    """The accessibility bus going away leaves a popup that still answers."""
    popup = Popup(x, ["Still here?", "Lost", "/B1:~Yes", "/B2:~No"], session.env)
    popup.dialog()
    bus = session.accessibility_bus_pids()
    check(bus, "the accessibility bus's daemon")
    for pid in bus:
        os.kill(pid, 15)
    time.sleep(0.2)
    if popup.proc.poll() is not None:
        raise AssertionError("the popup ended with the accessibility bus: %r" % popup.stderr())
    x.key("Tab", "Return")
    expect_exit(popup, 20, "No by the keyboard after the bus is gone")


def off(session, x):
    """With accessibility off the module is never loaded, nor libdbus."""
    # A desktop that never started the launcher: it stays unstarted.
    popup = Popup(x, ["Quiet", "Off"], session.env)
    check(popup.module_loaded() == (False, False), "loaded without the launcher running: %r" % (popup.module_loaded(),))
    x.key("Escape")
    expect_exit(popup, 0, "Esc")
    check(not session.launcher_running(), "asking the status started the launcher")

    session.set_status(enabled=False, screen_reader=False)
    cases = (("status off", session.env),
             ("NO_AT_BRIDGE=1", dict(session.env, NO_AT_BRIDGE="1")),
             ("GTK_A11Y=none", dict(session.env, GTK_A11Y="none")))
    for what, env in cases:
        if what != "status off":
            session.set_status(enabled=True)
        popup = Popup(x, ["Quiet", "Off"], env)
        check(popup.module_loaded() == (False, False), "%s: loaded %r" % (what, popup.module_loaded()))
        x.key("Escape")
        expect_exit(popup, 0, "Esc with " + what)


def screen_reader(session, x):
    """A screen reader that says it runs (Orca sets ScreenReaderEnabled) turns
    it on as the desktop's accessibility switch does."""
    session.set_status(enabled=False, screen_reader=True)
    popup = Popup(x, ["Spoken", "On", "/B1:~OK"], session.env)
    check(popup.module_loaded() == (True, True), "loaded %r" % (popup.module_loaded(),))
    press(buttons(popup.dialog())[0])
    expect_exit(popup, 10, "OK through its action")


class KeystrokeListener:
    """A keystroke listener registered as Orca registers its own: every
    modifier combination, presses and releases, synchronous and preemptive
    (it may consume a key). It consumes the keysyms in consume, and when
    hang_until is set it does not answer the first press until that holds."""

    REGISTRY_TIMEOUT_S = 3.0  # the registry gives up on a listener after this long

    def __init__(self, consume=(), hang_until=None):
        self.consume = set(consume)
        self.hang_until = hang_until
        self.hung_for = None
        self.seen = []  # (pressed, keysym, keycode, modifiers, text, is_text, consumed)
        pyatspi.Registry.registerKeystrokeListener(
            self._on_key, mask=pyatspi.allModifiers(),
            kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True, preemptive=True)

    def _on_key(self, event):
        pressed = event.type == pyatspi.KEY_PRESSED_EVENT
        if pressed and self.hang_until and self.hung_for is None:
            started = time.monotonic()
            while not self.hang_until() and time.monotonic() - started < HANG_SECONDS:
                time.sleep(0.005)
            self.hung_for = time.monotonic() - started
        consumed = event.id in self.consume
        self.seen.append((pressed, event.id, event.hw_code, event.modifiers, event.event_string, event.is_text,
                          consumed))
        return consumed

    def released(self, keysym):
        return any(not pressed and sym == keysym for pressed, sym, *_ in self.seen)

    def close(self):
        pyatspi.Registry.deregisterKeystrokeListener(
            self._on_key, mask=pyatspi.allModifiers(), kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))


def type_keys(desktop, *keys):
    """Types keys while this process keeps serving its listener (xdotool
    waits for nobody; wtype neither, so it simply runs)."""
    if not isinstance(desktop, XDesktop):
        desktop.key(*keys)
        return
    typing = subprocess.Popen(["xdotool", "key"] + list(keys), env=dict(os.environ, DISPLAY=desktop.display),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: typing.poll() is not None, "xdotool key %s" % " ".join(keys))


def keycode_of(desktop, keysym_name):
    """The key's code on X; on Wayland each virtual keyboard has its own
    keymap, so only a real key's code (above 8) is asked for."""
    if not isinstance(desktop, XDesktop):
        return None
    out = desktop.x.run(["xmodmap", "-pke"]).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) > 3 and keysym_name in fields[3:]:
            return int(fields[1])
    raise AssertionError("no keycode for %s" % keysym_name)


RETURN, KP_ENTER, LETTER_N = 0xff0d, 0xff8d, ord("n")
SHIFT_MASK = 1


def keystrokes(session, x):
    """Every key goes to the screen reader's keystroke listeners first, as
    the toolkits' bridges send it (press and release, keysym, keycode,
    modifiers, text); a key a listener consumed presses nothing."""
    popup = Popup(x, ["Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No"], session.env)
    popup.dialog()
    listener = KeystrokeListener(consume={RETURN, KP_ENTER, LETTER_N})
    try:
        # (keys typed, the keysym whose release shows the press was decided,
        #  what the listener hears of the press: keysym, text, is_text, shift held)
        cases = ((["Return"], RETURN, (RETURN, "Return", "Return", True, False)),
                 (["KP_Enter"], KP_ENTER, (KP_ENTER, "KP_Enter", "KP_Enter", True, False)),
                 (["n"], LETTER_N, (LETTER_N, "n", "n", True, False)),
                 (["alt+n"], LETTER_N, (LETTER_N, "n", "n", True, False)))
        for keys, last, (keysym, name, text, is_text, shifted) in cases:
            listener.seen.clear()
            type_keys(x, *keys)
            wait_for(lambda: listener.released(last), "the release of %s heard" % keys)
            check(popup.proc.poll() is None, "%s pressed a button although consumed: exit %r"
                  % (keys, popup.proc.returncode))
            presses = [e for e in listener.seen if e[0] and e[1] == keysym]
            check(len(presses) == 1, "%s: one press heard: %r" % (keys, listener.seen))
            _, _, keycode, modifiers, heard_text, heard_is_text, _ = presses[0]
            expected = keycode_of(x, name)
            check(keycode == expected if expected else keycode > 8, "%s: keycode %d" % (keys, keycode))
            check(heard_text == text and bool(heard_is_text) == is_text,
                  "%s: text %r, is_text %r" % (keys, heard_text, heard_is_text))
            check(bool(modifiers & SHIFT_MASK) == shifted, "%s: modifiers %#x" % (keys, modifiers))
        # The Alt chord's modifier is held in the letter's mask, and on X (where
        # xdotool presses it; wtype only sets the modifier) heard as a key of its own.
        check(not isinstance(x, XDesktop) or any(e[0] and e[4].startswith("Alt") for e in listener.seen),
              "Alt heard: %r" % listener.seen)
        check(all(e[3] & 8 for e in listener.seen if e[0] and e[1] == LETTER_N), "Alt held with n: %r" % listener.seen)
        # Shift+Tab is not consumed: it moves the focus, and its text is its keysym's name.
        listener.seen.clear()
        type_keys(x, "shift+Tab")
        wait_for(lambda: listener.released(0xff09) or listener.released(0xfe20), "the release of Shift+Tab")
        tab = [e for e in listener.seen if e[0] and e[1] in (0xff09, 0xfe20)]
        check(tab and tab[0][3] & SHIFT_MASK and not tab[0][6], "Shift+Tab heard with Shift: %r" % listener.seen)
        # What no listener consumes reaches the popup: Enter presses the focused button.
        listener.consume.clear()
        type_keys(x, "Return")
        expect_exit(popup, 20, "Enter on No after Shift+Tab, not consumed")
    finally:
        listener.close()


def wayland_keystrokes(session, desktop):
    """The same from the Wayland display."""
    keystrokes(session, desktop)


def hung_keystroke_listener(session, x):
    """A listener that does not answer costs the popup the bound, not the
    registry's own 3 s wait: the key is answered while the listener still hangs."""
    popup = Popup(x, ["Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No"], session.env)
    popup.dialog()
    listener = KeystrokeListener(consume={RETURN}, hang_until=lambda: popup.proc.poll() is not None)
    try:
        typing = subprocess.Popen(["xdotool", "key", "Return"], env=dict(os.environ, DISPLAY=x.display))
        # The listener hangs inside its first press until the popup has ended.
        wait_for(lambda: listener.hung_for is not None, "the hung listener's first press")
        typing.wait(HANG_SECONDS)
        print("     popup answered %.3f s into the listener's hang" % listener.hung_for)
        check(listener.hung_for < KeystrokeListener.REGISTRY_TIMEOUT_S,
              "the popup waited %.3f s for the hung listener" % listener.hung_for)
        expect_exit(popup, 10, "Enter handled by the popup past the bound")
    finally:
        listener.close()


class Orca:
    """The real screen reader on the private buses, without speech or braille
    (nothing to hear here), writing what it would say to its debug log. The
    log is a terminal (a pty this test reads), so Orca writes it line by
    line rather than through a file's buffer."""

    def __init__(self, session):
        self.folder = tempfile.mkdtemp(prefix="merivox2-orca-")
        self.lines = []
        master, terminal = os.openpty()
        self.proc = subprocess.Popen(["orca", "--debug-file", os.ttyname(terminal), "--user-prefs",
                                      os.path.join(self.folder, "prefs"), "--disable", "speech",
                                      "--disable", "braille"], env=dict(session.env, GSETTINGS_BACKEND="memory"),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Held open until Orca has ended: a terminal nobody holds cannot be opened.
        self.terminal = terminal
        self.reader = threading.Thread(target=self._read, args=(master,), daemon=True)
        self.reader.start()
        try:
            # Orca registers its keystroke listener before it starts serving events.
            wait_until(lambda: self.proc.poll() is None and "ORCA: Starting ATSPI registry" in self.text(),
                       "Orca to start")
        except AssertionError:
            self.close()
            raise AssertionError("Orca did not start; its log ends %r" % self.lines[-5:])

    def _read(self, master):
        pending = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the last writer closed the terminal
                chunk = b""
            if not chunk:
                break
            pending += chunk
            *complete, pending = pending.split(b"\n")
            self.lines.extend(line.decode(errors="replace").rstrip("\r") for line in complete)
        os.close(master)

    def text(self, since=0):
        return "\n".join(self.lines[since:])

    def said(self, since=0):
        """What Orca would have spoken, in order, from line since of its log."""
        return re.findall(r"SPEECH OUTPUT: '([^']*)'", self.text(since))

    def close(self):
        stop(self.proc)
        if self.terminal is not None:
            os.close(self.terminal)  # the reader then sees the end
            self.terminal = None
        self.reader.join(HANG_SECONDS)
        shutil.rmtree(self.folder, ignore_errors=True)


def orca_where_am_i(session, x):
    """Orca's "where am I" (KP_Enter) inside the popup: Orca consumes the
    key and says the focused button and its key binding; the popup is not
    answered by it, and keys Orca lets pass still answer the popup."""
    orca = Orca(session)
    try:
        popup = Popup(x, ["Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No"], session.env)
        wait_until(lambda: "Yes push button." in orca.said(), "Orca to read the focused button")
        check(orca.said()[0].startswith("Backup dialog"), "Orca read the dialog first: %r" % orca.said())
        since = len(orca.lines)
        x.key("KP_Enter")
        wait_until(lambda: "Alt+Y" in orca.said(since), "Orca's where am I")
        check("Perform the basic Where Am I operation" in orca.text(since), "Orca's where-am-I handler ran")
        check(orca.said(since)[:2] == ["Yes push button.", "Alt+Y"], "where am I said %r" % orca.said(since))
        check(popup.proc.poll() is None, "KP_Enter answered the popup: exit %r" % popup.proc.returncode)
        since = len(orca.lines)
        x.key("Tab")
        wait_until(lambda: "No push button." in orca.said(since), "Orca to follow Tab")
        x.key("Return")
        expect_exit(popup, 20, "Enter on No with Orca running")
    finally:
        orca.close()


def wayland_two_buttons(session, desktop):
    """The same tree and events from the Wayland display."""
    two_buttons(session, desktop)


def switching_away(session, desktop):
    """The user switching to another program's window and back: the dialog
    is heard to be left, then to be active again with its focused button,
    and the keyboard still answers it."""
    events = Events()
    popup = Popup(desktop, ["Disk full~Continue?", "Backup", "/B1:~Yes", "/B2:~No"], session.env)
    dialog = popup.dialog()
    wait_for(lambda: events.has("focus:", pyatspi.ROLE_PUSH_BUTTON, "Yes"), "the focus on Yes when it opens")
    check(pyatspi.STATE_ACTIVE in states(dialog), "the dialog is active when it opens")
    # The popup activating itself and the display seeing the focus come are one announcement.
    check(events.count("window:activate", pyatspi.ROLE_DIALOG, "Backup") == 1,
          "one activation on opening: %r" % events.seen)

    # Another program's window (a popup without accessibility) takes the focus as it opens.
    events.clear()
    other = Popup(desktop, ["Another program", "Other", "/B1:~Other"], dict(session.env, NO_AT_BRIDGE="1"))
    try:
        wait_for(lambda: events.has("window:deactivate", pyatspi.ROLE_DIALOG, "Backup"),
                 "window:deactivate when another window takes the focus")
        check(events.has("object:state-changed:active", pyatspi.ROLE_DIALOG, "Backup", 0),
              "the dialog's active state turned off: %r" % events.seen)
        check(pyatspi.STATE_ACTIVE not in states(dialog), "the dialog is no longer active: %r" % states(dialog))
        check(not events.has("window:activate"), "an activation while away: %r" % events.seen)

        for round_trip in range(2):
            events.clear()
            desktop.focus(popup.proc.pid)
            wait_for(lambda: events.has("focus:", pyatspi.ROLE_PUSH_BUTTON, "Yes"),
                     "the focused button announced on coming back (%d)" % round_trip)
            activated = events.index("window:activate", pyatspi.ROLE_DIALOG, "Backup")
            check(0 <= activated < events.index("focus:", pyatspi.ROLE_PUSH_BUTTON, "Yes"),
                  "the window's activation before its focus: %r" % events.seen)
            check(events.has("object:state-changed:active", pyatspi.ROLE_DIALOG, "Backup", 1),
                  "the dialog's active state turned on: %r" % events.seen)
            check(pyatspi.STATE_ACTIVE in states(dialog), "the dialog is active again: %r" % states(dialog))
            if round_trip == 0:
                events.clear()
                desktop.focus(other.proc.pid)
                wait_for(lambda: events.has("window:deactivate", pyatspi.ROLE_DIALOG, "Backup"),
                         "window:deactivate when the other window is chosen")
                check(pyatspi.STATE_ACTIVE not in states(dialog), "left again: %r" % states(dialog))
        check(events.count("window:activate", pyatspi.ROLE_DIALOG, "Backup") == 1
              and not events.has("window:deactivate"), "one activation coming back: %r" % events.seen)
        desktop.key("Return")
        expect_exit(popup, 10, "Enter after coming back")
        check(other.proc.poll() is None, "the other window got the key")
    finally:
        stop(other.proc)


def wayland_switching_away(session, desktop):
    """The same from the Wayland display."""
    switching_away(session, desktop)


CASES = {f.__name__: f for f in (one_button, two_buttons, three_buttons, each_button, usage, timeout, system_modal,
                                 texts, bus_lost, off, screen_reader, wayland_two_buttons,
                                 switching_away, wayland_switching_away, keystrokes, hung_keystroke_listener,
                                 orca_where_am_i, wayland_keystrokes, wrapped_lines,
                                 wayland_wrapped_lines)}
# Cases that find the popup on the bus want accessibility on from the start.
NEEDS_STATUS_ON = {"one_button", "two_buttons", "three_buttons", "each_button", "usage", "timeout", "system_modal",
                   "texts", "bus_lost", "wayland_two_buttons", "switching_away", "wayland_switching_away",
                   "keystrokes", "hung_keystroke_listener", "orca_where_am_i",
                   "wayland_keystrokes", "wrapped_lines", "wayland_wrapped_lines"}


def give_up(signum, frame):
    """A hang or a stop: say where, and leave through the clean-ups."""
    faulthandler.dump_traceback()
    raise SystemExit("stopped by signal %d" % signum)


def main(argv):
    signal.signal(signal.SIGTERM, give_up)
    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(240)  # a hang guard below ctest's own
    global pyatspi, GLib
    if not MERIVOX2:
        sys.exit("MERIVOX2 names the program under test")
    name = argv[0]
    case = CASES[name]
    with A11ySession() as session:
        if name in NEEDS_STATUS_ON:
            session.set_status(enabled=True)
        # pyatspi finds the accessibility bus through the session bus it sees.
        os.environ.clear()
        os.environ.update(session.env)
        import pyatspi as imported  # noqa: E402
        from gi.repository import GLib as glib  # noqa: E402
        pyatspi, GLib = imported, glib
        desktop = WaylandDesktop() if name.startswith("wayland_") else XDesktop()
        try:
            session.env.update(desktop.env)
            case(session, desktop)
        finally:
            desktop.close()
    print("ok:", name)


if __name__ == "__main__":
    list_if_asked(CASES)
    main(sys.argv[1:])
