#!/usr/bin/env python3
"""Fails when a process of a test run outlives it: every process that still
carries the run's mark (MERIVOX_TEST_RUN=<mark>, inherited from scripts/test.sh)
a few seconds after the tests ended. Lists them and ends them by their pid.

Run without the mark in its own environment: python3 processes-left.py MARK"""

import os
import signal
import sys
import time

GRACE_SECONDS = 10  # a process the tests ended may still be on its way out


def marked(mark):
    entry = b"MERIVOX_TEST_RUN=" + mark.encode()
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as f:
                if entry not in f.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % name, "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            with open("/proc/%s/stat" % name) as f:
                if f.read().rsplit(")", 1)[-1].split()[0] == "Z":
                    continue  # ended, not yet reaped: it runs no more
        except OSError:
            continue  # ended meanwhile, or not ours to read
        found[int(name)] = command
    return found


def main():
    if len(sys.argv) != 2 or not sys.argv[1]:
        sys.exit("usage: processes-left.py MARK")
    mark = sys.argv[1]
    if os.environ.get("MERIVOX_TEST_RUN") == mark:
        sys.exit("processes-left.py must run without the mark it looks for")
    deadline = time.monotonic() + GRACE_SECONDS
    left = marked(mark)
    while left and time.monotonic() < deadline:
        time.sleep(0.25)
        left = marked(mark)
    if not left:
        return
    print("== processes the tests left behind:", file=sys.stderr)
    for pid, command in sorted(left.items()):
        print("   %d %s" % (pid, command[:200]), file=sys.stderr)
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    sys.exit(1)


if __name__ == "__main__":
    main()
