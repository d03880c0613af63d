"""Hostile input to the built program, on a private X server and in a private
terminal: the largest arguments the kernel passes, every byte value in every
text, escape sequences in the texts, and font texts that name files or sizes.
Each popup must end by its time-out (exit 40) with bounded memory, show nothing
raw on the terminal, and open no file that a font text names."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from harness.cases import list_if_asked
from harness.programs import (HANG_SECONDS, PANE_WRAPPER, Terminal, XServer, check, program,
                     require_tools, run_cases, wait_until)

MERIVOX2 = None  # the program under test: set before a case runs
# A popup that needs more than this has a fault (a copy per argument, a glyph
# cache for an absurd size); a healthy one needs a small part of it.
MAX_RSS_KB = 200 * 1024
# The kernel passes no single argument longer than this (MAX_ARG_STRLEN less its NUL).
LONGEST_ARGUMENT = 32 * 4096 - 1


def text_bytes():
    """Bytes 1 to 255 that can stand inside one quoted text (see the in-process test)."""
    return bytes(b for b in range(1, 256) if b not in b' "|<>')


def every_byte_rounds():
    """Argument lists in which every byte value reaches the message, the title
    and each button text in turn; each popup ends by its time-out."""
    data = text_bytes()
    size = 42
    slices = [data[i:i + size] for i in range(0, len(data), size)]
    rounds = []
    for r in range(len(slices)):
        field = [slices[(r + f) % len(slices)] for f in range(5)]
        rounds.append([b"/T:1", field[0], field[1], b"/B1:" + field[2], b"/B2:" + field[3],
                       b"/B3:" + field[4]])
    return rounds


def big_argument_lists():
    return {
        "longest single argument": [b"/T:1", b"M" * LONGEST_ARGUMENT],
        "one megabyte in eight arguments": [b"/T:1"] + [b"M" * (128 * 1024 - 1)] * 8,
        "a hundred thousand arguments": [b"/T:1", b"Message"] + [b"w", b"/SM", b"/B1:x"] * 33334,
    }


def run_measured(args, env, timeout=HANG_SECONDS):
    """Runs args to its end; its exit status and peak memory (kB)."""
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + timeout
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            proc.returncode = os.waitstatus_to_exitcode(status)
            proc.stderr.close()
            return proc.returncode, usage.ru_maxrss
        if time.monotonic() > deadline:
            proc.kill()
            proc.wait()
            raise AssertionError("merivox2 hung on %d arguments" % (len(args) - 1))
        time.sleep(0.02)


def expect_timeout_end(status, rss_kb, what):
    check(status == 40, "%s: exit %d, not 40" % (what, status))
    check(rss_kb < MAX_RSS_KB, "%s: %d kB of memory" % (what, rss_kb))


# --- X11 ------------------------------------------------------------------

def x11_cases():
    def big_arguments():
        xserver = XServer()
        try:
            for name, arguments in big_argument_lists().items():
                status, rss = run_measured([MERIVOX2.encode()] + arguments, xserver.env)
                expect_timeout_end(status, rss, name)
                print("     %s: exit %d, %d kB" % (name, status, rss))
        finally:
            xserver.stop()

    def every_byte():
        xserver = XServer()
        try:
            for n, arguments in enumerate(every_byte_rounds()):
                status, rss = run_measured([MERIVOX2.encode()] + arguments, xserver.env)
                expect_timeout_end(status, rss, "round %d" % n)
        finally:
            xserver.stop()

    def fonts():
        require_tools("strace")
        xserver = XServer()
        # LeakSanitizer stops the program's threads with ptrace to look for
        # leaks, which it cannot do under strace: a sanitizer build runs
        # without it here (a later option overrides an earlier one).
        traced_env = dict(xserver.env)
        if "ASAN_OPTIONS" in traced_env:
            traced_env["ASAN_OPTIONS"] += ":detect_leaks=0"
        scratch = tempfile.mkdtemp(prefix="merivox-font-")
        try:
            # A real font file at a path only a font text names: opening it is the fault.
            bait = os.path.join(scratch, "bait.ttf")
            shutil.copy(find_a_font(), bait)
            texts = [
                "99999999999.X", "12.", "12.:file=/etc/passwd", "12.Sans:pixelsize=900",
                "12.:file=" + bait, "10.Sans:file=" + bait, "12." + bait, "8." + "." * 250,
                "." * 250, "4000.Sans", "1000.Sans", "12.Sans:size=900:weight=200",
            ]
            for text in texts:
                log = os.path.join(scratch, "trace")
                status, rss = run_measured(
                    ["strace", "-f", "-qq", "-o", log,
                     "-e", "trace=open,openat,openat2,creat,stat,lstat,newfstatat,statx,access,faccessat,faccessat2,readlink,execve",
                     # The time-out first: a long font text takes the rest of the 255 characters.
                     MERIVOX2, "/T:1", "Message in a font", "/F:" + text], traced_env)
                expect_timeout_end(status, rss, "font " + text[:40])
                with open(log, errors="replace") as f:
                    trace = f.read()
                for path in ("/etc/passwd", bait):
                    touched = [line for line in trace.splitlines() if path in line and "execve" not in line]
                    check(not touched, "font %r made merivox2 touch %s: %s" % (text[:40], path, touched[:2]))
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
            xserver.stop()

    return [("x11_big_arguments", big_arguments), ("x11_every_byte", every_byte), ("x11_fonts", fonts)]


def find_a_font():
    for root in ("/usr/share/fonts/truetype/dejavu", "/usr/share/fonts"):
        for directory, _, files in os.walk(root):
            for name in sorted(files):
                if name.endswith(".ttf"):
                    return os.path.join(directory, name)
    raise AssertionError("no .ttf font installed (fonts-dejavu-core)")


# --- the terminal -----------------------------------------------------------

# Sequences the terminal display itself writes (curses with TERM=tmux-256color):
# CSI sequences, character-set choices, two-byte escapes. Whatever remains of
# the stream once they are taken out is text, where only these controls may
# stand: backspace, tab, line feed, carriage return, shift out and shift in.
CURSES_SEQUENCE = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[()*+][0-~]|\x1b[=>78DEHMNOZcg]")
ALLOWED_CONTROLS = set(b"\b\t\n\r\x0e\x0f")

# Texts a hostile script could send to take the terminal over: set its title,
# ask it to answer (which would type into the terminal), clear it, leave the
# alternate screen, ring it, a device control string; in 8-bit form too
# (bytes that are not UTF-8 and so show as code page 850).
ESCAPES = [
    b"/T:1",
    b"\x1b]2;PWNED\x07\x1b[6n\x1b[777;888H\x1b[2J",
    b"\x1b]0;PWNED\x1b\\\x1b[?1049l\x07\x1bP+q544e\x1b\\",
    b"/B1:\x1b[777;888HYes",
    b"/B2:\x9b6n\x9d2;PWNED\x9c",
]


def raw_controls(stream):
    """Controls that reached the terminal as text, not as curses's own sequences."""
    text = CURSES_SEQUENCE.sub(b"", stream)
    found = sorted({b for b in text if (b < 0x20 or b == 0x7f) and b not in ALLOWED_CONTROLS})
    try:
        decoded = text.decode("utf-8")
    except UnicodeDecodeError as error:
        return found, "not UTF-8 at %d" % error.start
    c1 = sorted({hex(ord(c)) for c in decoded if 0x80 <= ord(c) <= 0x9f})
    return found, ", ".join(c1)


def run_in_terminal(arguments):
    """One popup as the only program of a tmux pane; its end, its output."""
    scratch = tempfile.mkdtemp(prefix="merivox-hostile-tty-")
    terminal = Terminal()
    result_path = os.path.join(scratch, "result")
    stream_path = os.path.join(scratch, "stream")
    try:
        wrapper = os.path.join(scratch, "wrapper.py")
        with open(wrapper, "w") as f:
            f.write(PANE_WRAPPER)
        # The arguments travel as a file: tmux takes no NUL-free bytes it cannot print.
        argfile = os.path.join(scratch, "arguments")
        with open(argfile, "wb") as f:
            f.write(b"\0".join(arguments))
        # The launcher waits until the pane's output is being copied, so that
        # not one byte merivox2 writes is missed.
        go = os.path.join(scratch, "go")
        launcher = ("import os,sys,time\n"
                    "while not os.path.exists(sys.argv[3]): time.sleep(0.01)\n"
                    "a=open(sys.argv[1],'rb').read().split(b'\\0')\n"
                    "os.execv(sys.argv[2], [sys.argv[2]] + a)\n")
        open(stream_path, "wb").close()
        terminal.start([sys.executable, wrapper, result_path, sys.executable, "-c", launcher,
                        argfile, MERIVOX2, go])
        terminal.pipe_output(stream_path)
        open(go, "w").close()

        def finished():
            try:
                with open(result_path) as f:
                    return json.load(f)
            except OSError:
                return None
        result = wait_until(finished, what="the popup to end")
        time.sleep(0.2)  # tmux hands on the last bytes to the pipe
        title = terminal.pane("#{pane_title}")
        with open(stream_path, "rb") as f:
            stream = f.read()
        open(result_path + ".release", "w").close()
        return result, stream, title
    finally:
        terminal.close()
        shutil.rmtree(scratch, ignore_errors=True)


def check_terminal_output(result, stream, title, what):
    check(result["status"] == 40, "%s: exit %d, not 40" % (what, result["status"]))
    check(result["after"] == result["before"], "%s: terminal modes changed" % what)
    check(result["max_rss_kb"] < MAX_RSS_KB, "%s: %d kB of memory" % (what, result["max_rss_kb"]))
    check(len(stream) > 0, "%s: nothing was captured from the terminal" % what)
    controls, c1 = raw_controls(stream)
    check(not controls, "%s: raw controls reached the terminal: %s" % (what, controls))
    check(not c1, "%s: %s" % (what, c1))
    # The texts' own sequences, raw; shown as symbols ("\u241b[6n") they are harmless.
    for raw in (b"\x1b]", b"\x1bP", b"\x1b[777;888", b"\x1b[6n"):
        check(raw not in stream, "%s: %r of the text reached the terminal raw" % (what, raw))
    check("PWNED" not in title, "%s: the text set the terminal's title" % what)


def tty_cases():
    def every_byte():
        for n, arguments in enumerate(every_byte_rounds()):
            result, stream, title = run_in_terminal(arguments)
            check_terminal_output(result, stream, title, "round %d" % n)

    def escapes():
        result, stream, title = run_in_terminal(ESCAPES)
        check_terminal_output(result, stream, title, "escape sequences")

    def big_arguments():
        for name, arguments in big_argument_lists().items():
            result, stream, title = run_in_terminal(arguments)
            check_terminal_output(result, stream, title, name)

    return [("tty_every_byte", every_byte), ("tty_escapes", escapes), ("tty_big_arguments", big_arguments)]


CASES = x11_cases() + tty_cases()


if __name__ == "__main__":
    list_if_asked(CASES)
    MERIVOX2 = program()
    require_tools("Xvfb", "tmux", "strace")
    run_cases(CASES)
