"""A private X session for the end-to-end tests: Xvfb on a display number it
picks itself (-displayfd), optionally openbox on it, each stopped by the pid
we started it with.

As a program: `python3 -m harness.xsession [--wm] -- command...` runs the command inside a
fresh session and exits with its status.
"""

import os
import shutil
import subprocess
import sys
import time

# Bounds against hangs only; nothing is timed with them.
HANG_SECONDS = 20.0


def require_tools(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        sys.exit("missing tools: %s (run scripts/install-deps.sh --test)" % " ".join(missing))


def wait_until(condition, what, timeout=HANG_SECONDS, step=0.02):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(step)


def stop(proc, timeout=5.0):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def start_xvfb(width=1280, height=1024, server_arguments=()):
    """Starts Xvfb on a free display (with these further arguments); returns
    its process and the display name."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
         "-screen", "0", "%dx%dx24" % (width, height)] + list(server_arguments),
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                stop(xvfb)
                raise AssertionError("Xvfb did not start")
            number += chunk
    return xvfb, ":" + number.decode().strip()


class XSession:
    def __init__(self, window_manager=False, width=1280, height=1024, server_arguments=()):
        require_tools("Xvfb", "xdotool", "xprop")
        if window_manager:
            require_tools("openbox")
        self.wm = None
        self.xvfb, self.display = start_xvfb(width, height, server_arguments)
        self.env = dict(os.environ, DISPLAY=self.display)
        # No other display, and not the desktop's session manager either.
        for name in ("WAYLAND_DISPLAY", "MERIVOX_DISPLAY", "SESSION_MANAGER", "DESKTOP_STARTUP_ID"):
            self.env.pop(name, None)
        if window_manager:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(self._wm_ready, "openbox to announce itself")
            # openbox announces itself before it handles map requests.
            from .xprobe import window_manager_manages
            window_manager_manages(self.display, lambda c, what: wait_until(c, what))

    def _wm_ready(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout
        return "window id" in out

    def run(self, argv, **kwargs):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, **kwargs)

    def close(self):
        stop(self.wm)
        stop(self.xvfb)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def main(argv):
    wm = False
    if argv and argv[0] == "--wm":
        wm = True
        argv = argv[1:]
    if argv and argv[0] == "--":
        argv = argv[1:]
    with XSession(window_manager=wm) as session:
        return subprocess.run(argv, env=session.env).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
