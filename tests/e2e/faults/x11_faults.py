"""Faults around a popup on an X server: the server killed under it, the window
manager replaced under it, SIGTERM and SIGINT while it holds a grab, fifty
popups at once, and a one-second time-out on a loaded machine."""

import signal
import subprocess
import sys
import time

from harness.cases import list_if_asked
from harness.programs import (ANSWER_GUARD_S, HANG_SECONDS, WindowManager, XServer, check, program,
                     require_tools, run_cases, stop_process, wait_until, x_probe)

MERIVOX2 = None  # the program under test: set before a case runs


def popup(xserver, *args):
    return subprocess.Popen([MERIVOX2] + list(args), env=xserver.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def ended_normally(proc, what):
    """Waits for proc; it must end by itself, not by a signal (no core)."""
    try:
        status = proc.wait(HANG_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise AssertionError(what + ": merivox2 hung")
    check(status >= 0, "%s: merivox2 died of signal %d" % (what, -status))
    return status


def grab_status(xserver):
    """0 when another client can grab keyboard and pointer, else its exit code."""
    return xserver.run(x_probe(), "grab", check=False).returncode


def server_killed():
    xserver = XServer()
    try:
        proc = popup(xserver, "The X server goes away", "Fault", "/B1:~Yes", "/B2:~No")
        xserver.wait_for_window(proc)
        killed_at = time.monotonic()
        xserver.kill(signal.SIGKILL)
        status = ended_normally(proc, "X server killed")
        elapsed = time.monotonic() - killed_at
        check(status == 0, "exit code %d after the X server was killed, not 0" % status)
        # The promise is about a second; the bound only tells a hang from an end.
        check(elapsed < 5.0, "took %.2f s to end after the X server went away" % elapsed)
        # Not an answer: one line says why the popup ended.
        lines = proc.stderr.read().decode(errors="replace").splitlines()
        check(len(lines) == 1 and "X server" in lines[0],
              "stderr after the X server went away: %r" % lines)
        print("     ended %.3f s after the X server was killed" % elapsed)
    finally:
        xserver.stop()


def window_manager_replaced():
    xserver = XServer()
    try:
        first = WindowManager(xserver)
        proc = popup(xserver, "The window manager restarts", "Fault", "/B1:~Yes", "/B2:~No",
                     "/B3:~Maybe")
        window = xserver.wait_for_window(proc)
        shown_at = time.monotonic()
        xserver.run("xdotool", "windowactivate", "--sync", window)
        # A second openbox takes the screen over; the first one leaves.
        second = WindowManager(xserver, replace=True)
        wait_until(lambda: first.proc.poll() is not None, what="the first openbox to leave")
        check(proc.poll() is None, "merivox2 ended when the window manager was replaced")
        window = xserver.wait_for_window(proc)
        xserver.run("xdotool", "windowactivate", "--sync", window)
        # The replacement can be over before the popup counts keys at all: a
        # key inside its first moments on the screen is held back by design.
        time.sleep(max(0.0, shown_at + ANSWER_GUARD_S - time.monotonic()))
        xserver.run("xdotool", "key", "--clearmodifiers", "m")
        status = ended_normally(proc, "window manager replaced")
        check(status == 30, "the popup answered %d after the restart, not 30" % status)
        second.stop()
    finally:
        xserver.stop()


def signal_releases_grab(sig):
    def case():
        xserver = XServer()
        try:
            WindowManager(xserver)
            check(grab_status(xserver) == 0, "the grab probe cannot grab an idle server")
            proc = popup(xserver, "System-modal", "Grab", "/B1:~Yes", "/SM")
            xserver.wait_for_window(proc)
            # While the popup is system-modal nobody else can grab.
            wait_until(lambda: grab_status(xserver) != 0, what="the popup's grab")
            proc.send_signal(sig)
            try:
                status = proc.wait(HANG_SECONDS)
            except subprocess.TimeoutExpired:
                proc.kill()
                raise AssertionError("merivox2 did not end on %s" % signal.Signals(sig).name)
            # Grab released first, then ended by the signal itself, as a shell expects.
            check(status == -sig,
                  "ended with %d on %s, not by the signal" % (status, signal.Signals(sig).name))
            check(grab_status(xserver) == 0, "the grab is still held after merivox2 ended")
            check(not xserver.windows_of(proc.pid), "the popup window outlived merivox2")
            print("     ended with %d" % status)
        finally:
            xserver.stop()
    return case


# Fifty keys: a button's mnemonic letter alone (26) or with Alt (24); popup i
# puts its key's letter on button (i % 3) + 1 and gives the others no mnemonic.
KEYS = [(chr(ord("a") + i), "") for i in range(26)] + \
       [(chr(ord("a") + i), "alt+") for i in range(24)]


def fifty_popups():
    xserver = XServer()
    try:
        WindowManager(xserver)
        popups = []
        for i, (letter, modifier) in enumerate(KEYS):
            button = i % 3 + 1
            texts = ["Other", "Other", "Other"]
            texts[button - 1] = "~%sbutton" % letter
            proc = popup(xserver, "Popup %d of 50" % i, "Popup-%d" % i,
                         "/B1:" + texts[0], "/B2:" + texts[1], "/B3:" + texts[2])
            popups.append((proc, modifier + letter, 10 * button))
        windows = [xserver.wait_for_window(proc) for proc, _, _ in popups]
        check(all(proc.poll() is None for proc, _, _ in popups), "a popup ended by itself")
        time.sleep(ANSWER_GUARD_S)  # the last one shown counts keys from now on
        for (proc, key, _), window in zip(popups, windows):
            xserver.run("xdotool", "windowactivate", "--sync", window)
            xserver.run("xdotool", "key", "--clearmodifiers", key)
            wait_until(lambda p=proc: p.poll() is not None, what="the popup to take " + key)
        wrong = []
        for i, (proc, key, expected) in enumerate(popups):
            status = ended_normally(proc, "popup %d" % i)
            if status != expected:
                wrong.append("popup %d key %s: %d, not %d" % (i, key, status, expected))
        check(not wrong, "; ".join(wrong))
    finally:
        xserver.stop()


def timeout_under_load():
    xserver = XServer()
    busy = []
    try:
        WindowManager(xserver)
        for _ in range(4):
            busy.append(subprocess.Popen([sys.executable, "-c", "while True: pass"]))
        start = time.monotonic()
        proc = popup(xserver, "Closes in one second", "Busy", "/T:1")
        status = ended_normally(proc, "time-out under load")
        elapsed = time.monotonic() - start
        check(status == 40, "exit code %d, not 40" % status)
        check(elapsed >= 0.95, "the one-second time-out fired after %.3f s" % elapsed)
        check(elapsed < 1.5, "a one-second time-out took %.3f s on a loaded machine" % elapsed)
        print("     ended with 40 after %.3f s" % elapsed)
    finally:
        for proc in busy:
            stop_process(proc, signal.SIGKILL)
        xserver.stop()


CASES = [
    ("server_killed", server_killed),
    ("window_manager_replaced", window_manager_replaced),
    ("sigterm_releases_grab", signal_releases_grab(signal.SIGTERM)),
    ("sigint_releases_grab", signal_releases_grab(signal.SIGINT)),
    ("fifty_popups", fifty_popups),
    ("timeout_under_load", timeout_under_load),
]


if __name__ == "__main__":
    list_if_asked(CASES)
    MERIVOX2 = program()
    require_tools("Xvfb", "xdotool", "openbox", "xprop")
    x_probe()
    run_cases(CASES)
