"""A private desktop session bus with the real desktop portal for the
end-to-end tests: dbus-daemon on a socket it picks, dconf for the settings
(gsettings writes them as a desktop's settings panel does), and
xdg-desktop-portal with its GTK backend, started on demand by the bus with
the display the backend needs. Private home, runtime and settings
directories, so that nothing of the user's is read or changed.

The GTK backend of Debian 12 (1.14) gives org.freedesktop.appearance
color-scheme from dconf but no contrast: for high contrast a stand-in
backend (portal_contrast_backend.py, a second Settings backend the real
portal asks after the GTK one) answers contrast 1.
Everything started is stopped by its process id."""

import os
import shutil
import subprocess
import sys
import tempfile

if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from harness.a11ysession import stop_marked  # noqa: E402
from harness.xsession import HANG_SECONDS, wait_until  # noqa: E402

PORTAL = ["--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop"]
SYSTEM_PYTHON = "/usr/bin/python3"  # where python3-gi lives
HERE = os.path.dirname(os.path.abspath(__file__))


class PortalSession:
    def __init__(self, display_env, high_contrast=False):
        for tool in ("dbus-daemon", "dbus-send", "gsettings", "/usr/libexec/xdg-desktop-portal",
                     "/usr/libexec/xdg-desktop-portal-gtk", "/usr/libexec/dconf-service"):
            if shutil.which(tool) is None:
                raise SystemExit("missing %s (run scripts/install-deps.sh --test)" % tool)
        self.scratch = tempfile.mkdtemp(prefix="merivox2-portal-")
        dirs = {name: os.path.join(self.scratch, name) for name in ("runtime", "home", "config", "cache", "data",
                                                                    "portals")}
        for path in dirs.values():
            os.makedirs(path, mode=0o700)
        self.daemon = None
        self.contrast = None
        self.env = dict(display_env, HOME=dirs["home"], XDG_CONFIG_HOME=dirs["config"],
                        XDG_CACHE_HOME=dirs["cache"], XDG_DATA_HOME=dirs["data"], GSETTINGS_BACKEND="dconf",
                        XDG_CURRENT_DESKTOP="GNOME", GTK_USE_PORTAL="0", XDG_DESKTOP_PORTAL_DIR=dirs["portals"],
                        MERIVOX2_PORTAL_SESSION=self.scratch)
        # A Wayland display is named relative to its runtime directory: the
        # session keeps that one; an X session gets a runtime of its own.
        if "WAYLAND_DISPLAY" not in self.env:
            self.env["XDG_RUNTIME_DIR"] = dirs["runtime"]
        for name in ("DBUS_SESSION_BUS_ADDRESS", "GTK_THEME", "NO_AT_BRIDGE", "GTK_A11Y", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)
        shutil.copy("/usr/share/xdg-desktop-portal/portals/gtk.portal", dirs["portals"])
        if high_contrast:
            with open(os.path.join(dirs["portals"], "zz-contrast.portal"), "w") as portal:
                portal.write("[portal]\nDBusName=org.freedesktop.impl.portal.desktop.merivox2test\n"
                             "Interfaces=org.freedesktop.impl.portal.Settings;\nUseIn=gnome\n")
        try:
            read_end, write_end = os.pipe()
            # What the bus starts (the portal, its backend, dconf) does not
            # start an accessibility bus of its own either.
            self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork",
                                            "--print-address=%d" % write_end],
                                           pass_fds=(write_end,), env=dict(self.env, NO_AT_BRIDGE="1"), stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
            os.close(write_end)
            with os.fdopen(read_end) as pipe:
                address = pipe.readline().strip()
            if not address:
                raise AssertionError("dbus-daemon did not start")
            self.env["DBUS_SESSION_BUS_ADDRESS"] = address
            if high_contrast:
                self.contrast = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "portal_contrast_backend.py")],
                                                 env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                if self.contrast.stdout.readline().strip() != b"ready":
                    raise AssertionError("the contrast backend did not start")
        except BaseException:
            self.close()
            raise

    def gsettings(self, *args):
        result = subprocess.run(["gsettings"] + list(args), env=self.env, capture_output=True, text=True,
                                timeout=HANG_SECONDS)
        if result.returncode != 0:
            raise AssertionError("gsettings %r: %s" % (args, result.stderr))
        return result.stdout.strip()

    def prefer(self, scheme):
        """Sets the colour scheme as GNOME's settings do: default, prefer-dark or prefer-light."""
        self.gsettings("set", "org.gnome.desktop.interface", "color-scheme", scheme)

    def read(self, key):
        """The portal's answer for an appearance key (starting the portal as
        any desktop program would): dbus-send's output, or None for an error."""
        result = subprocess.run(["dbus-send", "--session", "--print-reply"] + PORTAL
                                + ["org.freedesktop.portal.Settings.Read", "string:org.freedesktop.appearance",
                                   "string:" + key], env=self.env, capture_output=True, text=True,
                                timeout=HANG_SECONDS)
        return result.stdout if result.returncode == 0 else None

    def wait_for(self, key, value):
        """Starts the portal and waits until it answers the key with this number."""
        wait_until(lambda: "uint32 %d" % value in (self.read(key) or ""),
                   "the portal to answer %s %d (it says %r)" % (key, value, self.read(key)))

    def close(self):
        if self.contrast is not None and self.contrast.poll() is None:
            self.contrast.terminate()
            self.contrast.wait()
        if self.daemon is not None and self.daemon.poll() is None:
            self.daemon.terminate()
            self.daemon.wait()
        # The portal, its backends, dconf and the document portal leave with
        # the bus; wait for them (by the marker in their environment) and stop
        # by pid whatever stays.
        stop_marked(("MERIVOX2_PORTAL_SESSION=" + self.scratch).encode())
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def main(argv):
    """python3 portalsession.py [--wayland] [--light] [--high-contrast] [--a11y-bus] -- command...
    runs the command in a private X (or sway) session with the real portal
    on a private bus, the colour scheme set to prefer-dark unless --light;
    with --a11y-bus the accessibility bus's launcher runs there too, as on
    a desktop that started it (accessibility itself stays off)."""
    from harness.swaysession import SwaySession
    from harness.xsession import XSession
    options = argv[:argv.index("--")] if "--" in argv else []
    command = argv[argv.index("--") + 1:] if "--" in argv else argv
    display = SwaySession() if "--wayland" in options else XSession()
    with display, PortalSession(display.env, high_contrast="--high-contrast" in options) as portal:
        portal.prefer("default" if "--light" in options else "prefer-dark")
        portal.wait_for("color-scheme", 0 if "--light" in options else 1)
        if "--a11y-bus" in options:
            subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.a11y.Bus.GetAddress"], env=portal.env, check=True, stdout=subprocess.DEVNULL,
                           timeout=HANG_SECONDS)
        return subprocess.run(command, env=portal.env).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
