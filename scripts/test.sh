#!/bin/sh
# Builds merivox2 and passes every test: installs what building and testing
# need, then runs the unit, in-process and end-to-end tests (warnings are
# errors), and with clang a second build under AddressSanitizer and
# UndefinedBehaviorSanitizer that runs the in-process tests, the fuzz
# targets for a bounded number of inputs, and the end-to-end suites once.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$top/scripts/install-deps.sh" --test

# The tests' popups keep their face cache here, not in the user's home;
# emptied on every run so that each run starts as a first start does.
XDG_CACHE_HOME="$top/build/test-cache"
rm -rf "$XDG_CACHE_HOME"
mkdir -m 0700 -p "$XDG_CACHE_HOME"
export XDG_CACHE_HOME

# Every process the tests start inherits this mark; once a suite has run,
# none may still carry it.
MERIVOX_TEST_RUN="$$.$(date +%s%N)"
export MERIVOX_TEST_RUN
nothing_left() {
    env -u MERIVOX_TEST_RUN python3 "$top/scripts/processes-left.py" "$MERIVOX_TEST_RUN"
}

echo "== build and test (warnings are errors)"
cmake -S "$top" -B "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERIVOX_WERROR=ON >/dev/null
cmake --build "$top/build/test" -j"$jobs"
ctest --test-dir "$top/build/test" --output-on-failure -j"$jobs"
nothing_left

if command -v clang++ >/dev/null 2>&1; then
    echo "== sanitizers and fuzz targets (clang)"
    CXX=clang++ cmake -S "$top" -B "$top/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DMERIVOX_WERROR=ON \
        -DMERIVOX_SANITIZE=ON -DMERIVOX_FUZZ=ON >/dev/null
    cmake --build "$top/build/sanitize" -j"$jobs"
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS LSAN_OPTIONS
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
        ctest --test-dir "$top/build/sanitize" --output-on-failure -j"$jobs" -L 'unit|fuzz'
    nothing_left

    # The built program under real displays: the X11, Wayland, accessibility,
    # appearance and terminal suites, their faults, hostile input and the command line's own options. A leak or an error in
    # our code changes an exit code or a stderr line the tests check. Full
    # stacks, so that the suppressions can name the libraries' own frames
    # (they are built without frame pointers). Left out: the two runs that
    # measure time or load.
    echo "== X11, Wayland, accessibility, appearance, terminal and hostile-input end-to-end suites against the sanitizer build"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0 \
        ctest --test-dir "$top/build/sanitize" --output-on-failure -j"$jobs" -L e2e \
        -R '^(e2e_x11\.|e2e_wayland\.|e2e_a11y\.|e2e_appearance\.|faults\.|hostile\.|(Cases/)?Tty|cli_)' -E '^faults\.x11\.(timeout_under_load|fifty_popups)$'
    nothing_left
else
    echo "== clang++ not found: sanitizer and fuzz runs skipped"
fi
echo "== all tests passed"
