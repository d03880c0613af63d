"""The cases of an end-to-end script, listed once: in the script itself.

Every script keeps its cases in CASES and begins its main part with
list_if_asked(CASES). CMake runs `<script> --list` when it configures and
makes a test of each name it prints, so a case added to a script becomes a
test without being named a second time.
"""

import sys


def case_names(cases):
    """The names of the cases, in their order: a mapping's keys, the first
    item of each row, or each function's own name."""
    names = []
    for case in cases:
        if isinstance(case, str):
            names.append(case)
        elif isinstance(case, tuple):
            names.append(case[0])
        else:
            names.append(case.__name__)
    return names


def list_if_asked(cases):
    """With --list as the only argument, prints the case names one a line and
    ends; otherwise returns and the script runs its case."""
    if sys.argv[1:] == ["--list"]:
        print("\n".join(case_names(cases)))
        sys.exit(0)
