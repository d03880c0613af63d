"""Faults around a popup in a terminal (tmux, no DISPLAY): the terminal hung
up under it, SIGTERM and SIGINT sent to it, Ctrl+C typed into it. After each
the terminal must be as it was: same modes, normal screen, cursor shown."""

import json
import os
import shutil
import signal
import sys
import tempfile
import time

from harness.cases import list_if_asked
from harness.programs import (HANG_SECONDS, PANE_WRAPPER, Terminal, check, program,
                     require_tools, run_cases, wait_until)

MERIVOX2 = None  # the program under test: set before a case runs
TITLE = "Fault-in-a-terminal"


class PanePopup:
    """merivox2 run by the wrapper as the only program of a tmux pane."""

    def __init__(self, *args):
        self.dir = tempfile.mkdtemp(prefix="merivox-tty-")
        self.result_path = os.path.join(self.dir, "result")
        wrapper = os.path.join(self.dir, "wrapper.py")
        with open(wrapper, "w") as f:
            f.write(PANE_WRAPPER)
        self.terminal = Terminal()
        self.pid = None
        try:
            self.terminal.start([sys.executable, wrapper, self.result_path, MERIVOX2] + list(args))
            self.pid = int(wait_until(self._read_pid, what="merivox2 to start"))
            wait_until(lambda: TITLE in self.terminal.screen(), what="the popup on the terminal")
            self.terminal.seen_at = time.monotonic()
        except BaseException:
            self.close()
            raise

    def _read_pid(self):
        try:
            with open(self.result_path + ".pid") as f:
                return f.read().strip()
        except OSError:
            return None

    def result(self):
        def read():
            try:
                with open(self.result_path) as f:
                    return json.load(f)
            except OSError:
                return None
        return wait_until(read, timeout=HANG_SECONDS, what="merivox2 to end")

    def gone(self):
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            return True
        # A zombie of the wrapper's counts as gone: it no longer runs.
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return f.read().split(")")[-1].split()[0] == "Z"
        except OSError:
            return True

    def close(self):
        open(self.result_path + ".release", "w").close()
        if self.pid is not None and not self.gone():
            os.kill(self.pid, signal.SIGKILL)
        self.terminal.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def check_terminal_restored(popup, result):
    check(result["before"] is not None, "the wrapper could not read the terminal modes")
    check(result["after"] == result["before"],
          "terminal modes changed: %s -> %s" % (result["before"], result["after"]))

    # tmux shows what merivox2 wrote a moment after it wrote it.
    def screen_state():
        return (popup.terminal.pane("#{alternate_on}"), popup.terminal.pane("#{cursor_flag}"),
                TITLE in popup.terminal.screen())
    try:
        wait_until(lambda: screen_state() == ("0", "1", False), "the terminal to be restored", timeout=5.0)
    except AssertionError:
        alternate, cursor, shown = screen_state()
        check(alternate == "0", "the alternate screen is still on")
        check(cursor == "1", "the cursor is left hidden")
        check(not shown, "the popup is still on the screen")


def hang_up():
    popup = PanePopup("The terminal hangs up", TITLE, "/B1:~Yes", "/B2:~No")
    try:
        popup.terminal.kill_server()  # closes the pty: SIGHUP, then end of input
        # A popup that spun on the dead terminal would never get here.
        result = popup.result()
        check(result["status"] == 0, "exit %d after the hang-up, not 0" % result["status"])
        check(popup.gone(), "merivox2 still runs after the hang-up")
        # A popup that spun on the dead terminal for a while before it ended
        # has burnt that time; a healthy one uses a small part of a second.
        check(result["cpu"] < 2.0, "merivox2 used %.2f s of CPU" % result["cpu"])
        print("     ended with %d after %.3f s of CPU" % (result["status"], result["cpu"]))
    finally:
        popup.close()


def signalled(sig):
    def case():
        popup = PanePopup("A signal ends this popup", TITLE, "/B1:~Yes", "/B2:~No", "/SM")
        try:
            time.sleep(0.2)  # let it settle into its wait for input
            os.kill(popup.pid, sig)
            result = popup.result()
            # Restored first, then ended by the signal itself, as a shell expects.
            check(result["status"] == -sig,
                  "ended with %d on %s, not by the signal" % (result["status"], signal.Signals(sig).name))
            check_terminal_restored(popup, result)
            print("     ended with %d" % result["status"])
        finally:
            popup.close()
    return case


def killed_outright():
    """The harness's own check: SIGKILL leaves the terminal changed, and the check says so."""
    popup = PanePopup("Killed outright", TITLE, "/B1:~Yes")
    try:
        time.sleep(0.2)
        os.kill(popup.pid, signal.SIGKILL)
        result = popup.result()
        try:
            check_terminal_restored(popup, result)
        except AssertionError:
            return
        raise AssertionError("a terminal left by SIGKILL passed for restored")
    finally:
        popup.close()


def typed_ctrl_c():
    popup = PanePopup("Ctrl+C cancels", TITLE, "/B1:~Yes", "/B2:~No")
    try:
        popup.terminal.keys("C-c")
        result = popup.result()
        check(result["status"] == 0, "Ctrl+C gave %d, not 0" % result["status"])
        check_terminal_restored(popup, result)
    finally:
        popup.close()


def answered():
    """The control case: a popup answered normally leaves the terminal as it was."""
    popup = PanePopup("Answer me", TITLE, "/B1:~Yes", "/B2:~No", "/B3:~Maybe")
    try:
        popup.terminal.keys("n")
        result = popup.result()
        check(result["status"] == 20, "the key n gave %d, not 20" % result["status"])
        check_terminal_restored(popup, result)
    finally:
        popup.close()


def address_space_limit_for_218():
    """The smallest address space (in MiB steps) in which the program starts
    but cannot reserve its heap: there it ends with fatal error 218."""
    import resource
    import subprocess
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for mib in range(2, 257):
        limit = mib << 20

        def limited(limit=limit):
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        result = subprocess.run([MERIVOX2, "Hi", "/T:1"], env=env, preexec_fn=limited, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
                                timeout=HANG_SECONDS)
        if result.returncode == 218:
            return limit
    return None


def fatal_at_start_beeps():
    """Fatal error 218 before any display is open rings the controlling
    terminal's bell, and says so on stderr."""
    import pty
    import resource
    if os.environ.get("MERIVOX_SANITIZED") == "1":
        print("skipped: the sanitizers need more address space than the limit leaves")
        return
    limit = address_space_limit_for_218()
    check(limit is not None, "no address space limit made the start fail with 218")
    pid, master = pty.fork()
    if pid == 0:
        try:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            env["TERM"] = "xterm"
            os.execve(MERIVOX2, [MERIVOX2, "Hi", "/T:1"], env)
        finally:
            os._exit(127)
    output = b""
    deadline = time.monotonic() + HANG_SECONDS
    while time.monotonic() < deadline:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the terminal's last user is gone
            break
        if not chunk:
            break
        output += chunk
    os.close(master)
    _, status = os.waitpid(pid, 0)
    check(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 218, "ended with status %r, not 218" % status)
    check(b"\a" in output, "no bell on the terminal: %r" % output)
    check(b"Runtime error 218" in output, "no word of the error: %r" % output)


CASES = [
    ("answered", answered),
    ("hang_up", hang_up),
    ("sigterm", signalled(signal.SIGTERM)),
    ("sigint", signalled(signal.SIGINT)),
    ("crash_segv", signalled(signal.SIGSEGV)),
    ("crash_abort", signalled(signal.SIGABRT)),
    ("ctrl_c", typed_ctrl_c),
    ("killed_outright", killed_outright),
    ("fatal_at_start_beeps", fatal_at_start_beeps),
]


if __name__ == "__main__":
    list_if_asked(CASES)
    MERIVOX2 = program()
    require_tools("tmux", "stty")
    run_cases(CASES)
