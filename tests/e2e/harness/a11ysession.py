"""A private accessibility session for the end-to-end tests: a session bus of
our own (dbus-daemon, on a socket it picks), the accessibility bus launcher
and registry it starts on demand (from at-spi2-core), and private home,
runtime and settings directories so that nothing of the user's is read or
changed (GSETTINGS_BACKEND=memory keeps the accessibility switch in memory).
Everything started is stopped by its process id."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from harness.xsession import HANG_SECONDS
A11Y_BUS = ["--dest=org.a11y.Bus", "/org/a11y/bus"]


def _pid_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().split(") ")[-1][0] != "Z"
    except OSError:
        return False


def _processes_with(marker):
    """The processes whose environment holds marker: those this session started."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as environ:
                if marker in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass
    return found


def stop_marked(marker):
    """Waits for the processes whose environment holds marker to leave with
    their bus, stops by pid whatever stays, and waits for those too."""
    deadline = time.monotonic() + 5
    while _processes_with(marker) and time.monotonic() < deadline:
        time.sleep(0.05)
    for pid in _processes_with(marker):
        if _pid_alive(pid):
            os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 5
    while any(_pid_alive(pid) for pid in _processes_with(marker)) and time.monotonic() < deadline:
        time.sleep(0.05)


class A11ySession:
    def __init__(self):
        for tool in ("dbus-daemon", "dbus-send"):
            if shutil.which(tool) is None:
                raise SystemExit("missing tool: %s (run scripts/install-deps.sh --test)" % tool)
        if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
            raise SystemExit("missing at-spi2-core (run scripts/install-deps.sh --test)")
        self.scratch = tempfile.mkdtemp(prefix="merivox2-a11y-")
        dirs = {name: os.path.join(self.scratch, name) for name in ("runtime", "home", "config", "cache", "data")}
        for path in dirs.values():
            os.makedirs(path, mode=0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=dirs["runtime"], HOME=dirs["home"],
                        XDG_CONFIG_HOME=dirs["config"], XDG_CACHE_HOME=dirs["cache"],
                        XDG_DATA_HOME=dirs["data"], GSETTINGS_BACKEND="memory",
                        MERIVOX2_A11Y_SESSION=self.scratch)
        for name in ("NO_AT_BRIDGE", "GTK_A11Y", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                     "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        read_end, write_end = os.pipe()
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_end],
                                       pass_fds=(write_end,), env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            address = pipe.readline().strip()
        if not address:
            self.close()
            raise AssertionError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def send(self, *args):
        result = subprocess.run(["dbus-send", "--session", "--print-reply"] + list(args), env=self.env,
                                capture_output=True, text=True, timeout=HANG_SECONDS)
        if result.returncode != 0:
            raise AssertionError("dbus-send %r: %s" % (args, result.stderr))
        return result.stdout

    def set_status(self, enabled=None, screen_reader=None):
        """Sets the accessibility switches as a desktop's settings or Orca do
        (this starts the launcher)."""
        for name, value in (("IsEnabled", enabled), ("ScreenReaderEnabled", screen_reader)):
            if value is not None:
                self.send(*A11Y_BUS, "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                          "string:" + name, "variant:boolean:" + ("true" if value else "false"))

    def launcher_running(self):
        out = self.send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                        "string:org.a11y.Bus")
        return "boolean true" in out

    def accessibility_bus_pids(self):
        """The accessibility bus's daemon: the launcher's child."""
        out = self.send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:org.a11y.Bus")
        launcher = int(out.split()[-1])
        try:
            with open("/proc/%d/task/%d/children" % (launcher, launcher)) as listed:
                return [int(pid) for pid in listed.read().split()]
        except OSError:
            return []

    def close(self):
        # The launcher goes with the session bus, the accessibility bus and the
        # registry with it: wait for everything this session started (by the
        # marker in its environment), and stop by pid whatever stays.
        if self.daemon.poll() is None:
            self.daemon.terminate()
            self.daemon.wait()
        stop_marked(("MERIVOX2_A11Y_SESSION=" + self.scratch).encode())
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
