"""A system-modal popup (/SM) stays the window in front, and goes on when it
cannot hold the keyboard.

- Another program's window is activated (xdotool windowactivate, as a user's
  click or a program would) while the popup holds the keyboard: under xfwm4
  and openbox the popup asks to be active again, _NET_ACTIVE_WINDOW comes
  back to it and it is on top of the stacking order; a key then answers the
  popup, which is now the window drawn active. A popup that is not
  system-modal lets the other window stay active.
- Another client holds the keyboard grab when the popup opens (as i3's
  first-run wizard does): held for a moment, the popup takes its grab once
  it is free, without a word; held throughout the popup's second of
  retries, it says so in one stderr line and goes on without the grab,
  answering keys once the other client lets go.
"""

import subprocess
import threading
import time

from harness.programs import (ANSWER_GUARD_S, HANG_SECONDS, WindowManager, XServer, check, program,
                              require_tools, run_cases, stop_process, wait_until)
from harness.cases import list_if_asked
from harness.xprobe import XClient

MERIVOX2 = None  # the program under test: set before a case runs
RETRY_S = 1.0  # how long the popup retries a refused grab


class Popup:
    def __init__(self, xserver, *args):
        self.xserver = xserver
        self.proc = subprocess.Popen([MERIVOX2] + list(args), env=xserver.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.lines = []
        self.reader = threading.Thread(target=self._read_stderr, daemon=True)
        self.reader.start()
        self.window = int(xserver.wait_for_window(self.proc))
        self.shown_at = time.monotonic()

    def _read_stderr(self):
        for line in self.proc.stderr:
            self.lines.append(line.decode(errors="replace").rstrip("\n"))

    def answered(self, key, code, what):
        time.sleep(max(0.0, self.shown_at + ANSWER_GUARD_S + 0.05 - time.monotonic()))
        self.xserver.run("xdotool", "key", key)
        try:
            status = self.proc.wait(HANG_SECONDS)
        except subprocess.TimeoutExpired:
            raise AssertionError("%s: the popup did not answer %s" % (what, key))
        self.reader.join(HANG_SECONDS)
        check(status == code, "%s: %s answered %d, not %d; stderr %r" % (what, key, status, code, self.lines))

    def close(self):
        stop_process(self.proc)


def root_windows(xserver, name):
    """The windows a root property lists ("window id # 0x1, 0x2"), in order."""
    out = xserver.run("xprop", "-root", name, check=False).stdout
    if "#" not in out:
        return []
    return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()]


def active_window(xserver):
    return (root_windows(xserver, "_NET_ACTIVE_WINDOW") or [0])[0]


def top_of_stacking(xserver):
    return (root_windows(xserver, "_NET_CLIENT_LIST_STACKING") or [0])[-1]


def another_window_activated(window_manager, system_modal):
    xserver = XServer()
    wm = other = popup = None
    try:
        wm = WindowManager(xserver, program=window_manager)
        other = Popup(xserver, "Another program", "Other", "/B1:~Other")
        popup = Popup(xserver, *(["Nothing else now", "Hold"] + (["/SM"] if system_modal else [])
                                 + ["/B1:~Yes", "/B2:~No"]))
        what = "%s, %s" % (window_manager, "system-modal" if system_modal else "application-modal")
        wait_until(lambda: active_window(xserver) == popup.window, what="%s: the popup to be active" % what)
        if system_modal:
            client = XClient(xserver.display)
            wait_until(lambda: not client.can_grab_keyboard(), what="%s: the popup's keyboard grab" % what)
            client.close()
        xserver.run("xdotool", "windowactivate", str(other.window), check=False)
        if system_modal:
            wait_until(lambda: active_window(xserver) == popup.window and top_of_stacking(xserver) == popup.window,
                       what="%s: the popup active and on top again" % what)
        else:
            wait_until(lambda: active_window(xserver) == other.window, what="%s: the other window active" % what)
            time.sleep(0.3)  # a popup that fought for the front would have done so by now
            check(active_window(xserver) == other.window, "%s: the popup took the front back" % what)
            xserver.run("xdotool", "windowactivate", "--sync", str(popup.window), check=False)
            wait_until(lambda: active_window(xserver) == popup.window, what="%s: the popup chosen again" % what)
        popup.answered("n", 20, what)
        check(other.proc.poll() is None, "%s: the other window answered too" % what)
        check(not popup.lines, "%s: stderr %r" % (what, popup.lines))
    finally:
        for proc in (popup, other):
            if proc:
                proc.close()
        if wm:
            wm.stop()
        xserver.stop()


def keyboard_held_elsewhere(hold_throughout):
    xserver = XServer()
    wm = popup = None
    holder = XClient(xserver.display)
    try:
        wm = WindowManager(xserver)
        check(holder.hold_keyboard(), "the other client's keyboard grab")
        popup = Popup(xserver, "Nothing else now", "Hold", "/SM", "/B1:~Yes", "/B2:~No")
        if hold_throughout:
            wait_until(lambda: popup.lines, what="the popup to say it goes on without the keyboard")
            check(popup.proc.poll() is None, "the popup ended: %r" % popup.lines)
            holder.release_keyboard()
            popup.answered("n", 20, "after the other client let go")
            check(len(popup.lines) == 1 and "keyboard" in popup.lines[0] and popup.lines[0].startswith("merivox2: "),
                  "one stderr line about the keyboard: %r" % popup.lines)
        else:
            held_for = time.monotonic() - popup.shown_at
            holder.release_keyboard()
            if held_for < RETRY_S * 0.8:
                # Nobody else can take the keyboard once the popup holds it.
                wait_until(lambda: not holder.can_grab_keyboard(), what="the popup to take the keyboard once free")
                check(not popup.lines, "a grab taken within its second is no failure: %r" % popup.lines)
            else:
                print("     held %.2f s after the popup showed (a slow machine): not judged" % held_for)
            popup.answered("n", 20, "with its grab taken late")
    finally:
        if popup:
            popup.close()
        holder.close()
        if wm:
            wm.stop()
        xserver.stop()


CASES = [
    ("activated_under_xfwm4", lambda: another_window_activated("xfwm4", True)),
    ("activated_under_openbox", lambda: another_window_activated("openbox", True)),
    ("not_system_modal_under_xfwm4", lambda: another_window_activated("xfwm4", False)),
    ("keyboard_held_for_a_moment", lambda: keyboard_held_elsewhere(False)),
    ("keyboard_held_throughout", lambda: keyboard_held_elsewhere(True)),
]


if __name__ == "__main__":
    list_if_asked(CASES)
    MERIVOX2 = program()
    require_tools("Xvfb", "xdotool", "openbox", "xfwm4", "xprop")
    run_cases(CASES)
