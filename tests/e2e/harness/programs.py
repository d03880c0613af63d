"""End-to-end harness: a private X server, a window manager, a private tmux
server, and the built program started under them.

Every process is started here and stopped by its own pid (tmux by its
private socket); nothing is looked up or killed by name. A tool that is
missing makes the test fail loudly: scripts/install-deps.sh --test installs
them all.
"""

import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# One set of helpers for every end-to-end run: the X session's. Its bound
# against hangs (HANG_SECONDS) is generous; no test measures speed with it.
from .popup_driver import ANSWER_GUARD_S  # noqa: F401
from .a11ysession import _pid_alive as pid_alive, _processes_with as processes_with
from .xsession import HANG_SECONDS, require_tools, start_xvfb, wait_until  # noqa: F401




def stop_process(proc, sig=signal.SIGTERM, timeout=5.0):
    """Stops a process this harness started, by its pid, and reaps it."""
    if proc.poll() is not None:
        return proc.returncode
    try:
        proc.send_signal(sig)
        return proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        return proc.wait()


class XServer:
    """A private Xvfb on a display number it picks itself (-displayfd)."""

    def __init__(self, width=1280, height=1024):
        require_tools("Xvfb", "xdotool")
        self.proc, self.display = start_xvfb(width, height)
        self.env = dict(os.environ, DISPLAY=self.display)
        # This server and no other display: not a compositor, not a chosen one.
        for name in ("WAYLAND_DISPLAY", "MERIVOX_DISPLAY", "SESSION_MANAGER", "DESKTOP_STARTUP_ID"):
            self.env.pop(name, None)

    def kill(self, sig=signal.SIGKILL):
        return stop_process(self.proc, sig)

    def stop(self):
        stop_process(self.proc)

    def run(self, *args, check=True, timeout=HANG_SECONDS):
        result = subprocess.run(list(args), env=self.env, check=False, timeout=timeout,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if check and result.returncode != 0:
            raise AssertionError("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                          result.stderr.strip()))
        return result

    def windows_of(self, pid, name=None):
        """The ids of the mapped top-level windows that carry this _NET_WM_PID."""
        args = ["xdotool", "search", "--onlyvisible", "--pid", str(pid)]
        if name is not None:
            args += ["--name", name]
        result = self.run(*args, check=False)
        return [w for w in result.stdout.split() if w]

    def wait_for_window(self, proc, name=None):
        def found():
            if proc.poll() is not None:
                raise AssertionError("merivox2 ended (%s) before its window showed" % proc.returncode)
            return self.windows_of(proc.pid, name)
        return wait_until(found, what="the popup window")[0]


class WindowManager:
    """openbox (or xfwm4) on the server; replace=True takes the screen over
    from a window manager that runs there already (as a restart does).
    xfwm4 reads its settings from xfconfd, which its own private session bus
    starts, in a home of its own; it is kept off the accessibility bus."""

    def __init__(self, xserver, replace=False, program="openbox"):
        require_tools(program, "xprop")
        self.xserver = xserver
        self.name = program
        self.bus = None
        self.home = None
        previous = self._check_window()
        env = xserver.env
        if program == "xfwm4":
            require_tools("dbus-daemon")
            self.home = tempfile.mkdtemp(prefix="merivox2-xfwm4-")
            # The marker finds xfconfd, which the bus starts, when it is time to end.
            env = dict(xserver.env, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                       XDG_CACHE_HOME=os.path.join(self.home, "cache"), NO_AT_BRIDGE="1",
                       MERIVOX2_WM_HOME=self.home)
            self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().decode().strip()
            args = ["xfwm4", "--compositor=off", "--sm-client-disable"]
        else:
            args = ["openbox", "--sm-disable"]
        args += ["--replace"] if replace else []
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A window manager announces itself (_NET_SUPPORTING_WM_CHECK, a
        # window of its own) before it handles map requests: it is ready once
        # it has framed a new window and says it can activate windows.
        wait_until(lambda: self._check_window() not in (None, previous),
                   what="%s to announce itself" % program)
        check(xserver.run(x_probe(), "managed", check=False).returncode == 0,
              "%s does not manage a new window" % program)
        wait_until(lambda: "_NET_ACTIVE_WINDOW" in xserver.run(
            "xprop", "-root", "_NET_SUPPORTED", check=False).stdout,
            what="%s to support _NET_ACTIVE_WINDOW" % program)

    def _check_window(self):
        result = self.xserver.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        return result.stdout.split()[-1] if "window id" in result.stdout else None

    def stop(self):
        stop_process(self.proc)
        if self.bus:
            stop_process(self.bus)
        if self.home:
            # xfconfd leaves with its bus, saving the settings into the home first.
            marker = ("MERIVOX2_WM_HOME=" + self.home).encode()
            deadline = time.monotonic() + 5
            while processes_with(marker) and time.monotonic() < deadline:
                time.sleep(0.05)
            for pid in processes_with(marker):
                if pid_alive(pid):
                    os.kill(pid, signal.SIGTERM)
            shutil.rmtree(self.home, ignore_errors=True)


class Terminal:
    """A private tmux server (its own socket) with one pane of a fixed size."""

    def __init__(self, columns=100, rows=32):
        require_tools("tmux")
        self.dir = tempfile.mkdtemp(prefix="merivox-tmux-")
        self.socket = os.path.join(self.dir, "socket")
        self.columns = columns
        self.rows = rows
        self.started = False
        self.pane_group = None
        self.seen_at = None  # when the test first saw the popup on the screen

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-S", self.socket] + list(args), check=check,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=HANG_SECONDS)

    def start(self, command, env=None):
        """Runs command (a list) as the pane's only process, without DISPLAY."""
        server_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX")}
        server_env.update({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        if env:
            server_env.update(env)
        # remain-on-exit keeps the pane (and its last screen) after the program ends.
        subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "start-server", ";",
                        "set-option", "-g", "remain-on-exit", "on", ";", "new-session", "-d",
                        "-x", str(self.columns), "-y", str(self.rows),
                        "env", "TERM=tmux-256color"] + list(command),
                       env=server_env, check=True, timeout=HANG_SECONDS,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.started = True
        # The pane's command runs in a session and process group of its own.
        self.pane_group = int(self.pane("#{pane_pid}"))

    def pipe_output(self, path):
        """Copies every byte the pane's program writes to the terminal into path."""
        self.tmux("pipe-pane", "-o", "cat >> " + shlex.quote(path))

    def screen(self):
        return self.tmux("capture-pane", "-p").stdout

    def pane(self, fmt):
        return self.tmux("display-message", "-p", fmt).stdout.strip()

    def keys(self, *keys):
        """Sends keys, once the popup counts them (ANSWER_GUARD_S after seen_at)."""
        if self.seen_at is not None:
            time.sleep(max(0.0, self.seen_at + ANSWER_GUARD_S - time.monotonic()))
        self.tmux("send-keys", *keys)

    def kill_server(self):
        self.tmux("kill-server", check=False)
        self.started = False

    def close(self):
        # Whatever the pane started ends with it, even what ignores the
        # hang-up that killing the server sends.
        if self.pane_group:
            try:
                os.killpg(self.pane_group, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.pane_group = None
        if self.started:
            self.kill_server()
        shutil.rmtree(self.dir, ignore_errors=True)


# A wrapper that runs as the pane's program: it records the terminal modes
# before and after, and the exit status of merivox2, in files of its own.
# Hang-up, interrupt and termination do not end the wrapper itself, so that it
# can write down how merivox2 ended; it catches them with a handler rather
# than ignoring them, so that merivox2 starts with their default disposition.
PANE_WRAPPER = r"""
import json, os, signal, subprocess, sys, time
out = sys.argv[1]
for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM, signal.SIGQUIT):
    signal.signal(number, lambda *a: None)
def modes():
    try:
        with open("/dev/tty") as tty:
            return subprocess.run(["stty", "-g"], stdin=tty, capture_output=True, text=True).stdout.strip()
    except OSError:
        return None
before = modes()
child = subprocess.Popen(sys.argv[2:])
with open(out + ".pid", "w") as f:
    f.write(str(child.pid))
while True:
    try:
        status = child.wait()
        break
    except InterruptedError:
        continue
after = modes()
import resource
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(out + ".tmp", "w") as f:
    json.dump({"status": status, "before": before, "after": after,
               "cpu": usage.ru_utime + usage.ru_stime, "max_rss_kb": usage.ru_maxrss}, f)
os.rename(out + ".tmp", out)
# The pane stays alive until the test has looked at the terminal: tmux may
# drop what a program wrote just before its pane died. The test releases it,
# or removes the folder (often before the release is seen).
for _ in range(1200):
    if os.path.exists(out + ".release") or not os.path.exists(out):
        break
    time.sleep(0.05)
"""


def x_probe():
    path = os.environ.get("X_PROBE")
    if not path or not os.access(path, os.X_OK):
        sys.exit("X_PROBE must name the built x_probe")
    return path


def program():
    path = os.environ.get("MERIVOX2")
    if not path or not os.access(path, os.X_OK):
        sys.exit("MERIVOX2 must name the built program")
    return path


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def run_cases(cases):
    """Runs the case named on the command line, or every case; each is a
    (name, function) pair. Reports every failure and fails if any did."""
    wanted = sys.argv[1:]
    unknown = [w for w in wanted if w not in dict(cases)]
    if unknown:
        sys.exit("no such case: " + ", ".join(unknown))
    failures = 0
    for name, function in cases:
        if wanted and name not in wanted:
            continue
        start = time.monotonic()
        try:
            function()
        except Exception as error:  # noqa: BLE001 - every failure is reported
            failures += 1
            print("FAIL %s: %s" % (name, error), flush=True)
        else:
            print("ok   %s (%.2f s)" % (name, time.monotonic() - start), flush=True)
    if failures:
        sys.exit("%d case(s) failed" % failures)
