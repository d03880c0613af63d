#!/bin/sh
# Builds merivox2 and passes every test: installs what building and testing
# need, then runs the unit, in-process and end-to-end tests (warnings are
# errors), and with clang a second build under AddressSanitizer and
# UndefinedBehaviorSanitizer that runs the in-process tests and the fuzz
# targets for a bounded number of inputs.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$top/scripts/install-deps.sh" --test

echo "== build and test (warnings are errors)"
cmake -S "$top" -B "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERIVOX_WERROR=ON >/dev/null
cmake --build "$top/build/test" -j"$jobs"
ctest --test-dir "$top/build/test" --output-on-failure -j"$jobs"

if command -v clang++ >/dev/null 2>&1; then
    echo "== sanitizers and fuzz targets (clang)"
    CXX=clang++ cmake -S "$top" -B "$top/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DMERIVOX_WERROR=ON \
        -DMERIVOX_SANITIZE=ON -DMERIVOX_FUZZ=ON >/dev/null
    cmake --build "$top/build/sanitize" -j"$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$top/tests/lsan.supp" \
        ctest --test-dir "$top/build/sanitize" --output-on-failure -j"$jobs" -L 'unit|fuzz'
else
    echo "== clang++ not found: sanitizer and fuzz runs skipped"
fi
echo "== all tests passed"
