#!/bin/sh
# --help, -h and --version of the built program: answered on stdout, exit 0,
# nothing on stderr and no popup (DISPLAY is unset, so a popup could only fail).
# Usage: check_conventional_options.sh <merivox2> <expected help file> <version>
set -u
program=$1
expected_help=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for option in --help -h; do
    env -u DISPLAY "$program" "$option" >"$work/out" 2>"$work/err" </dev/null
    rc=$?
    [ "$rc" -eq 0 ] || fail "$option exits with $rc"
    cmp -s "$work/out" "$expected_help" || { fail "$option prints other text:"; diff "$expected_help" "$work/out" >&2; }
    [ -s "$work/err" ] && fail "$option writes to stderr: $(cat "$work/err")"
done

# The usage text alone is 143 bytes; its three line feeds are its only breaks.
usage_bytes=$(head -n 4 "$work/out" | head -c -1 | wc -c)
[ "$usage_bytes" -eq 143 ] || fail "usage text is $usage_bytes bytes, not 143"

env -u DISPLAY "$program" --version >"$work/out" 2>"$work/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "--version exits with $rc"
printf 'merivox2 %s\n' "$version" | cmp -s - "$work/out" || fail "--version prints: $(cat "$work/out")"
[ -s "$work/err" ] && fail "--version writes to stderr: $(cat "$work/err")"

# Output that cannot be written is a failure, and says so.
if [ -w /dev/full ]; then
    env -u DISPLAY "$program" --help >/dev/full 2>"$work/err" </dev/null
    rc=$?
    [ "$rc" -ne 0 ] || fail "--help into a full device exits with 0"
    [ -s "$work/err" ] || fail "--help into a full device says nothing on stderr"
fi

[ "$failures" -eq 0 ] && echo "conventional options: all checks passed"
exit "$failures"
