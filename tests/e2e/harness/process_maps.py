"""What a running popup has mapped: the libraries and caches it loaded,
read from /proc/PID/maps."""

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


def fontconfig_caches(pid):
    """fontconfig's font caches the process has mapped: none when its faces
    came from the face cache."""
    return sorted(path for path in mapped_files(pid) if re.search(r"\.cache-\d+$", path))
