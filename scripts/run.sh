#!/bin/sh
# Builds merivox2 (installing what the build needs) and shows the popup that
# the arguments describe; exits with the popup's exit code.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DMERIVOX_TESTS=OFF >/dev/null
cmake --build "$top/build/release" -j"$(nproc)" --target merivox2 >/dev/null
exec "$top/build/release/app/merivox2" "$@"
