"""A copy of the built program with some of its modules left out, laid out
as the build has it (the program in app/, its modules in lib/merivox2/), for
popups on a machine where a module's package is not installed."""

import os
import shutil


def program_without(program, scratch, left_out):
    """Copies the program and every module beside it except those named in
    left_out into scratch; returns the copy's program path."""
    modules = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(program))), "lib", "merivox2")
    os.makedirs(os.path.join(scratch, "app"))
    os.makedirs(os.path.join(scratch, "lib", "merivox2"))
    copy = os.path.join(scratch, "app", os.path.basename(program))
    shutil.copy2(program, copy)
    for name in os.listdir(modules):
        if name.endswith(".so") and name not in left_out:
            shutil.copy2(os.path.join(modules, name), os.path.join(scratch, "lib", "merivox2", name))
    return copy
