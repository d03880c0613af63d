"""Files and limits outside the program's control, with the built program on
a private X server: a module cut short as an interrupted upgrade leaves it,
and a first popup (no face cache) under a limit on its address space. Each
popup ends as documented, never by a signal."""

import os
import subprocess
import sys
import tempfile

from harness.cases import list_if_asked
from harness.module_tree import program_without
from harness.programs import HANG_SECONDS, XServer, check, program, require_tools, run_cases

# A popup that times out after a second unless something ends it first; its
# Hebrew needs the shaping module too.
TIMED_POPUP = ["/T:1", "Disk full \u05e9\u05dc\u05d5\u05dd"]
# The documented ends of a popup that runs out of memory: 204 and 218 are the
# fatal errors, 0 a popup with no display it could use (after a line saying
# why), 40 a popup that was shown and timed out.
DOCUMENTED_ENDS = (0, 40, 204, 218)


# A popup short of memory may leave fontconfig a font folder it could not
# read, which it scans again and writes into the system's font cache as
# empty when it may: run as root, the limited popups run as nobody, with a
# home and caches of their own.
NOBODY = 65534


def as_nobody(scratch, env):
    """The command prefix and environment for a popup of nobody's."""
    if os.geteuid() != 0:
        return [], env
    home = os.path.join(scratch, "home")
    os.makedirs(os.path.join(home, ".cache"), exist_ok=True)
    for folder in (home, os.path.join(home, ".cache")):
        os.chown(folder, NOBODY, NOBODY)
    os.chmod(scratch, 0o755)
    env = dict(env, HOME=home, XDG_CACHE_HOME=os.path.join(home, ".cache"))
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", "--"], env


def run_popup(args, env, limit_bytes=None, prefix=()):
    """The program's exit status (negative: the signal that ended it) and its stderr lines."""
    prefix = list(prefix) + (["prlimit", "--as=%d" % limit_bytes, "--"] if limit_bytes else [])
    # setsid: no controlling terminal, so that no terminal display is tried.
    result = subprocess.run(prefix + ["setsid", "-w"] + args, env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=HANG_SECONDS)
    return result.returncode, result.stderr.strip().splitlines()


def module_cut_short():
    """Each module cut short fails as the missing module does: the same exit
    status and the same stderr lines, but for the reason."""
    xserver = XServer()
    try:
        with tempfile.TemporaryDirectory() as scratch:
            for module in ("merivox2-x11.so", "merivox2-fontconfig.so", "merivox2-shaping.so"):
                for length in ("half", "header"):
                    tree = os.path.join(scratch, module + "." + length)
                    copy = program_without(MERIVOX2, tree, set())
                    path = os.path.join(tree, "lib", "merivox2", module)
                    os.truncate(path, os.path.getsize(path) // 2 if length == "half" else 64)
                    missing = program_without(MERIVOX2, tree + ".missing", {module})
                    env = dict(xserver.env, XDG_CACHE_HOME=os.path.join(tree, "cache"))
                    cut_status, cut_lines = run_popup([copy] + TIMED_POPUP, env)
                    env["XDG_CACHE_HOME"] = os.path.join(tree + ".missing", "cache")
                    missing_status, missing_lines = run_popup([missing] + TIMED_POPUP, env)
                    what = "%s cut to its %s" % (module, length)
                    check(cut_status == missing_status,
                          "%s: exit %d, where a missing one gives %d" % (what, cut_status, missing_status))
                    check(len(cut_lines) == len(missing_lines),
                          "%s says %r, where a missing one says %r" % (what, cut_lines, missing_lines))
                    named = [line for line in cut_lines if module in line]
                    check(len(named) == 1 and "cut short" in named[0], "%s: %r" % (what, cut_lines))
    finally:
        xserver.stop()


def first_popup_under_memory_limits():
    """A first popup (fontconfig loads its configuration on a thread of its
    own) under address-space limits from where nothing can start to where
    the popup shows: each ends as documented; at 32 MiB the popup shows."""
    if os.environ.get("MERIVOX_SANITIZED") == "1":
        print("skipped: the sanitizers need more address space than the limits leave")
        return
    xserver = XServer()
    try:
        with tempfile.TemporaryDirectory() as scratch:
            os.chmod(scratch, 0o755)  # for nobody's popups inside
            outcomes = []
            for mebibytes in (8, 12, 16, 18, 19, 20, 22, 24, 26, 28, 30, 32, 40):
                popup_scratch = os.path.join(scratch, "popup-%d" % mebibytes)
                os.makedirs(popup_scratch)
                prefix, env = as_nobody(popup_scratch, xserver.env)
                status, lines = run_popup([MERIVOX2] + TIMED_POPUP, env, mebibytes << 20, prefix)
                outcomes.append((mebibytes, status, lines))
                check(status in DOCUMENTED_ENDS,
                      "under %d MiB: exit %d, stderr %r" % (mebibytes, status, lines))
                check(status != 0 or lines, "under %d MiB: exit 0 without a word" % mebibytes)
                if mebibytes >= 32:
                    check(status == 40, "under %d MiB the popup was not shown: exit %d, %r"
                          % (mebibytes, status, lines))
            print("\n".join("     %d MiB: exit %d, %d stderr lines" % (m, s, len(l)) for m, s, l in outcomes))
    finally:
        xserver.stop()


CASES = [
    ("module_cut_short", module_cut_short),
    ("memory_limits", first_popup_under_memory_limits),
]


if __name__ == "__main__":
    list_if_asked(CASES)
    MERIVOX2 = program()
    require_tools("Xvfb", "prlimit", "setsid", "setpriv")
    run_cases(CASES)
