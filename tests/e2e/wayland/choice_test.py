"""Which display a popup uses, on a private sway with XWayland so that both
WAYLAND_DISPLAY and DISPLAY name a server: MERIVOX_DISPLAY forces one;
otherwise a compositor that answers, then the X server, then the terminal.
Only the display in use is loaded. The X11 display is also run once through
XWayland here, as README promises. Usage: choice_test.py CASE"""

import os
import subprocess
import sys
import time

from harness.cases import list_if_asked
from harness.process_maps import mapped_files, terminal_loaded
from harness.swaysession import HANG_SECONDS, SwaySession, stop, wait_until

MERIVOX2 = os.environ.get("MERIVOX2", "")
POPUP = ["Which display?", "Choice", "/B1:~Yes", "/B2:~No"]
GUARD_SECONDS = 0.4


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def shown(session, proc):
    """sway's node of the process's window, once it has the focus."""
    def focused():
        if proc.poll() is not None:
            raise AssertionError("merivox2 ended early with %d: %s" % (proc.returncode, proc.stderr.read()))
        node = session.window_of(pid=proc.pid)
        return node if node and node.get("focused") else None
    try:
        return wait_until(focused, "the popup to be shown with the focus")
    except AssertionError:
        stop(proc)
        raise


def start(session, **env):
    environment = dict(session.env)
    for name, value in env.items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    return subprocess.Popen([MERIVOX2] + POPUP, env=environment, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            start_new_session=True)  # no controlling terminal: no terminal display


def answer_yes(session, proc):
    """Enter presses the first button; returns what the popup said on stderr."""
    time.sleep(GUARD_SECONDS)
    session.keys("Return")
    code = proc.wait(HANG_SECONDS)
    errors = proc.stderr.read()
    check(code == 10, "Enter gave %d, expected 10 (stderr %r)" % (code, errors))
    return errors


def ends_unseen(proc, what):
    """The popup cannot be shown: exit 0 and one line on stderr naming what."""
    code = proc.wait(HANG_SECONDS)
    lines = proc.stderr.read().strip().splitlines()
    check(code == 0, "exit %d, expected 0" % code)
    check(len(lines) == 1 and what in lines[0], "one line on stderr about %r: %r" % (what, lines))


def modules(files):
    return {os.path.basename(f) for f in files if "merivox2-" in f or "libwayland-client" in f or "libX11" in f}


# --- cases -------------------------------------------------------------------

def wayland_first(session):
    """With both servers named, the compositor wins, and X11 is not loaded."""
    proc = start(session)
    node = shown(session, proc)
    check(node.get("shell") == "xdg_shell", "shown through %r" % node.get("shell"))
    found = modules(mapped_files(proc.pid))
    check("merivox2-wayland.so" in found and not any("x11" in f.lower() for f in found),
          "loaded: %r" % sorted(found))
    check(terminal_loaded(proc.pid) == set(), "a Wayland popup loaded %r" % sorted(terminal_loaded(proc.pid)))
    answer_yes(session, proc)


def x11_through_xwayland(session):
    """MERIVOX_DISPLAY=x11 on a Wayland desktop: the X11 display under
    XWayland, and Wayland is not loaded."""
    proc = start(session, MERIVOX_DISPLAY="x11")
    node = shown(session, proc)
    check(node.get("shell") == "xwayland", "shown through %r" % node.get("shell"))
    check(node["window_properties"].get("class") == "Merivox2", "X11 class: %r" % node["window_properties"])
    found = modules(mapped_files(proc.pid))
    check("merivox2-x11.so" in found and not any("wayland" in f for f in found), "loaded: %r" % sorted(found))
    check(terminal_loaded(proc.pid) == set(), "an X11 popup loaded %r" % sorted(terminal_loaded(proc.pid)))
    answer_yes(session, proc)


def x11_when_no_compositor_answers(session):
    """A WAYLAND_DISPLAY that names no compositor: one line, then X11."""
    proc = start(session, WAYLAND_DISPLAY="wayland-nobody")
    node = shown(session, proc)
    check(node.get("shell") == "xwayland", "shown through %r" % node.get("shell"))
    lines = answer_yes(session, proc).strip().splitlines()
    check(len(lines) == 1 and "wayland-nobody" in lines[0], "one line about the socket: %r" % lines)


def forced_wayland_without_compositor(session):
    ends_unseen(start(session, MERIVOX_DISPLAY="wayland", WAYLAND_DISPLAY="wayland-nobody"), "wayland-nobody")


def forced_wayland_without_runtime_directory(session):
    """No XDG_RUNTIME_DIR to find the socket in: our one line, not
    libwayland's own before it."""
    for runtime in (None, "", "relative/run"):
        proc = start(session, MERIVOX_DISPLAY="wayland", XDG_RUNTIME_DIR=runtime)
        code = proc.wait(HANG_SECONDS)
        lines = proc.stderr.read().splitlines()
        check(code == 0, "XDG_RUNTIME_DIR %r: exit %d, expected 0" % (runtime, code))
        check(len(lines) == 1 and lines[0].startswith("merivox2: ") and "XDG_RUNTIME_DIR" in lines[0],
              "XDG_RUNTIME_DIR %r: stderr %r" % (runtime, lines))


def absolute_socket_without_runtime_directory(session):
    """A WAYLAND_DISPLAY that is a path needs no XDG_RUNTIME_DIR."""
    socket = os.path.join(session.runtime, session.wayland_display)
    proc = start(session, XDG_RUNTIME_DIR=None, WAYLAND_DISPLAY=socket)
    node = shown(session, proc)
    check(node.get("shell") == "xdg_shell", "shown through %r" % node.get("shell"))
    errors = answer_yes(session, proc)
    check(errors == "", "stderr %r" % errors)


def forced_x11_without_display(session):
    ends_unseen(start(session, MERIVOX_DISPLAY="x11", DISPLAY=None), "DISPLAY")


def forced_terminal_without_one(session):
    ends_unseen(start(session, MERIVOX_DISPLAY="tty"), "terminal")


def unknown_choice(session):
    ends_unseen(start(session, MERIVOX_DISPLAY="gtk"), "MERIVOX_DISPLAY")


def no_display_at_all(session):
    ends_unseen(start(session, WAYLAND_DISPLAY=None, DISPLAY=None), "no display")


CASES = {f.__name__: f for f in (wayland_first, x11_through_xwayland, x11_when_no_compositor_answers,
                                 forced_wayland_without_compositor, forced_wayland_without_runtime_directory,
                                 absolute_socket_without_runtime_directory, forced_x11_without_display,
                                 forced_terminal_without_one, unknown_choice, no_display_at_all)}


def main(argv):
    if not MERIVOX2:
        sys.exit("MERIVOX2 names the program under test")
    with SwaySession(xwayland=True) as session:
        check(session.x_display, "sway started no XWayland")
        CASES[argv[0]](session)
    print("ok:", argv[0])


if __name__ == "__main__":
    list_if_asked(CASES)
    main(sys.argv[1:])
