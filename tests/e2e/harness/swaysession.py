"""A private sway for the end-to-end tests: headless, with the pixman
renderer, in a runtime directory of its own, run through
`unshare --user --map-user=1000 --map-group=1000` because sway refuses to run
as root (and CI runs as root). It holds one virtual keyboard open (wtype) and,
when asked, one virtual pointer, and is stopped by the pid it was started with.

As a program: `python3 -m harness.swaysession [--scale S] [--xwayland] -- command...` runs the
command inside a fresh sway (WAYLAND_DISPLAY, XDG_RUNTIME_DIR, SWAYSOCK set)
and exits with its status.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The X session's helpers serve here too. Its bound against hangs
# (HANG_SECONDS) is generous; no test measures speed with it.
from .xsession import HANG_SECONDS, require_tools, stop, wait_until  # noqa: F401


def _walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from _walk(child)


class SwaySession:
    """One sway with one output of width x height at the given scale."""

    def __init__(self, width=1024, height=768, scale=1, xwayland=False, pointer=False, virtual_pointer=None,
                 config_lines=()):
        require_tools("sway", "swaymsg", "unshare", "wtype")
        self.scratch = tempfile.mkdtemp(prefix="merivox2-sway-")
        self.runtime = os.path.join(self.scratch, "run")
        os.mkdir(self.runtime, 0o700)
        self.env_file = os.path.join(self.scratch, "env")
        config = os.path.join(self.scratch, "config")
        with open(config, "w") as out:
            out.write("output HEADLESS-1 resolution %dx%d scale %s\n" % (width, height, scale))
            out.write("xwayland %s\n" % ("enable" if xwayland else "disable"))
            for line in config_lines:
                out.write(line + "\n")
            # The session's names, written once sway is up: the socket, the
            # X display (empty without XWayland) and the IPC socket.
            out.write("exec printf '%%s\\n' \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$SWAYSOCK\" > %s.part"
                      " && mv %s.part %s\n" % (self.env_file, self.env_file, self.env_file))
        base = {k: v for k, v in os.environ.items()
                if k not in ("WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK", "I3SOCK", "WAYLAND_SOCKET", "MERIVOX_DISPLAY")}
        sway_env = dict(base, XDG_RUNTIME_DIR=self.runtime, HOME=self.scratch,
                        WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.log = open(os.path.join(self.scratch, "sway.log"), "w")
        self.sway = subprocess.Popen(
            ["unshare", "--user", "--map-user=1000", "--map-group=1000", "sway", "-c", config],
            env=sway_env, stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.keyboard = None
        self.pointer = None
        try:
            names = wait_until(self._names, "sway to start (log in %s)" % self.log.name)
            self.wayland_display, self.x_display, self.sway_socket = names
            self.env = dict(base, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.wayland_display,
                            SWAYSOCK=self.sway_socket)
            if self.x_display:
                self.env["DISPLAY"] = self.x_display
            wait_until(self._output_active, "the output to be active")
            # One virtual keyboard held for the whole session: the first key
            # of each wtype run is often lost without it.
            self.keyboard = subprocess.Popen(["wtype", "-s", "3000000"], env=self.env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: self._has_device("keyboard"), "the held keyboard")
            if pointer:
                self.pointer = subprocess.Popen([virtual_pointer], env=self.env, stdin=subprocess.PIPE,
                                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                if self.pointer.stdout.readline().strip() != b"ready":
                    raise AssertionError("the virtual pointer did not start")
                wait_until(lambda: self._has_device("pointer"), "the held pointer")
        except BaseException:
            self.close()
            raise

    def _names(self):
        if self.sway.poll() is not None:
            raise AssertionError("sway ended with %d; log in %s" % (self.sway.returncode, self.log.name))
        try:
            with open(self.env_file) as names:
                lines = names.read().split("\n")
        except FileNotFoundError:
            return None
        return lines[0], lines[1], lines[2]

    def _output_active(self):
        outputs = self.ipc("get_outputs")
        return outputs and any(o.get("active") for o in outputs)

    def _has_device(self, kind):
        return any(d.get("type") == kind for d in self.ipc("get_inputs") or [])

    # --- talking to sway -----------------------------------------------------

    def run(self, argv, **kwargs):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, **kwargs)

    def ipc(self, kind, *args):
        result = subprocess.run(["swaymsg", "-s", self.sway_socket, "-r", "-t", kind] + list(args),
                                capture_output=True, text=True)
        if result.returncode != 0:
            return None
        return json.loads(result.stdout) if result.stdout.strip() else None

    def command(self, *words):
        result = subprocess.run(["swaymsg", "-s", self.sway_socket] + list(words), capture_output=True, text=True)
        assert result.returncode == 0, "swaymsg %s: %s" % (" ".join(words), result.stderr or result.stdout)

    def windows(self):
        """Every client window in sway's tree (views have a pid)."""
        tree = self.ipc("get_tree")
        return [n for n in _walk(tree)] if tree else []

    def window_of(self, pid=None, app_id=None):
        for node in self.windows():
            if node.get("pid") is None:
                continue
            if pid is not None and node["pid"] != pid:
                continue
            if app_id is not None and node.get("app_id") != app_id:
                continue
            return node
        return None

    def settled_window(self, pid, running=lambda: None):
        """The focused window of pid once sway has placed it for good, for
        tests that aim at its pixels. sway lists a new window before its
        placement is done, still without a border, and draws the border (and
        moves the surface into it) only when the client has answered the
        configure that places it, which takes longer the busier the machine
        is; it also makes title bars taller when a title needs it and moves
        the windows down. So: a border, and the same place at two looks in a
        row. running() raises when the client has ended."""
        seen = [None]

        def settled():
            running()
            node = self.window_of(pid=pid)
            if not node or not node.get("focused") or node.get("border") == "none":
                seen[0] = None
                return None
            place = (node["rect"], node["window_rect"], node["deco_rect"])
            if place == seen[0]:
                return node
            seen[0] = place
            time.sleep(0.05)
            return None
        return wait_until(settled, "the window of pid %d to be shown with the focus and placed" % pid)

    def subscribe(self, events=("window",)):
        """A swaymsg that prints each event of these kinds as one JSON line."""
        return subprocess.Popen(["swaymsg", "-s", self.sway_socket, "-m", "-r", "-t", "subscribe",
                                 json.dumps(list(events))], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True)

    # --- input -----------------------------------------------------------------

    def keys(self, *keys):
        """Each key by its XKB name through wtype; "alt+n" holds Alt for n."""
        for key in keys:
            argv = ["wtype"]
            *modifiers, name = key.split("+")
            for modifier in modifiers:
                argv += ["-M", modifier]
            argv += ["-k", name]
            for modifier in modifiers:
                argv += ["-m", modifier]
            result = self.run(argv)
            assert result.returncode == 0, "wtype %r: %s" % (key, result.stderr)

    def type(self, text):
        result = self.run(["wtype", text])
        assert result.returncode == 0, "wtype %r: %s" % (text, result.stderr)

    def move_pointer(self, x, y):
        self.command("seat", "seat0", "cursor", "set", str(int(x)), str(int(y)))

    def click(self, x, y):
        """A press and release of the left button at a point of the layout."""
        self.move_pointer(x, y)
        self.command("seat", "seat0", "cursor", "press", "button1")
        self.command("seat", "seat0", "cursor", "release", "button1")

    def pointer_do(self, *commands):
        """Moves or presses through the held virtual pointer itself: in order,
        which sway's cursor commands are not while a button is held."""
        assert self.pointer is not None, "the session was started without a pointer"
        for command in commands:
            self.pointer.stdin.write(command.encode() + b"\n")
            self.pointer.stdin.flush()
            answer = self.pointer.stdout.readline().strip()
            assert answer == b"done", "virtual pointer: %r for %r" % (answer, command)

    def pointer_move(self, x, y):
        output = self.ipc("get_outputs")[0]["rect"]
        self.pointer_do("move %d %d %d %d" % (x, y, output["width"], output["height"]))

    def screenshot(self, path, rect=None):
        """grim's picture of the layout or a rect of it; PPM for a .ppm path."""
        require_tools("grim")
        argv = ["grim", "-t", "ppm" if path.endswith(".ppm") else "png"]
        if rect:
            argv += ["-g", "%d,%d %dx%d" % (rect["x"], rect["y"], rect["width"], rect["height"])]
        result = self.run(argv + [path])
        assert result.returncode == 0, "grim: %s" % result.stderr
        return path

    # --- the end -----------------------------------------------------------------

    def close(self):
        if self.pointer is not None:
            self.pointer.stdin.close()
            stop(self.pointer)
        stop(self.keyboard)
        stop(self.sway)
        self.log.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def main(argv):
    scale, xwayland = 1, False
    while argv and argv[0] != "--":
        if argv[0] == "--scale":
            scale = argv[1]
            argv = argv[2:]
        elif argv[0] == "--xwayland":
            xwayland = True
            argv = argv[1:]
        else:
            sys.exit("usage: swaysession.py [--scale S] [--xwayland] -- command...")
    with SwaySession(scale=scale, xwayland=xwayland) as session:
        return subprocess.run(argv[1:], env=session.env).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
