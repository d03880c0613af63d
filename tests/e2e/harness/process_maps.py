"""What a running popup has mapped: the libraries and caches it loaded,
read from /proc/PID/maps."""

import os
import re

# The shaping module and the libraries it brings; a Latin popup maps none.
SHAPING_FILES = ("merivox2-shaping", "libharfbuzz", "libfribidi")


def mapped_files(pid):
    """The paths of the files mapped into the process's memory."""
    with open("/proc/%d/maps" % pid) as maps:
        return {line.split()[-1] for line in maps if "/" in line}


def shaping_loaded(pid):
    """Which of SHAPING_FILES the process has loaded."""
    files = mapped_files(pid)
    return {name for name in SHAPING_FILES if any(name in path for path in files)}


# The Unicode module (line breaking beyond ASCII and Latin letters) and ICU;
# a Latin popup maps none of them.
UNICODE_FILES = ("merivox2-unicode", "libicuuc", "libicudata")


def unicode_loaded(pid):
    """Which of UNICODE_FILES the process has loaded."""
    files = mapped_files(pid)
    return {name for name in UNICODE_FILES if any(name in path for path in files)}


# The font-matching module and the libraries it brings; a popup whose faces
# all come from the face cache maps none of them.
FONT_MATCHING_FILES = ("merivox2-fontconfig.so", "libfontconfig.so", "libexpat.so")


def font_matching_loaded(pid):
    """Which of FONT_MATCHING_FILES the process has loaded."""
    files = mapped_files(pid)
    return {name for name in FONT_MATCHING_FILES if any(name in os.path.basename(path) for path in files)}


# The terminal display's module and curses; a popup on a desktop maps none.
TERMINAL_FILES = ("merivox2-tty", "libncursesw", "libtinfo")


def terminal_loaded(pid):
    """Which of TERMINAL_FILES the process has loaded."""
    files = mapped_files(pid)
    return {name for name in TERMINAL_FILES if any(name in path for path in files)}


def fontconfig_caches(pid):
    """fontconfig's font caches the process has mapped: none when its faces
    came from the face cache."""
    return sorted(path for path in mapped_files(pid) if re.search(r"\.cache-\d+$", path))


def face_source_problem(run, pid, cache_home):
    """What is wrong with where a popup took its faces from, or None: the
    "fontconfig" run (an empty cache home) must have asked fontconfig through
    the font-matching module and written the face cache, the "cache" run
    after it must not have loaded fontconfig's caches, the module or
    fontconfig at all."""
    caches = fontconfig_caches(pid)
    matching = font_matching_loaded(pid)
    if run == "fontconfig":
        if not caches:
            return "the first popup did not load fontconfig"
        if FONT_MATCHING_FILES[0] not in matching:
            return "the first popup did not load the font-matching module"
        if not os.path.isfile(os.path.join(cache_home, "merivox2", "faces")):
            return "no face cache written"
    elif caches or matching:
        return "the popup from the cache loaded fontconfig: %r" % (caches + sorted(matching))
    return None
