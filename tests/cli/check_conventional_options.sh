#!/bin/sh
# --help, -h and --version of the built program: answered on stdout, exit 0,
# nothing on stderr and no popup (DISPLAY is unset, so a popup could only fail).
# Other GNU-style options are refused with exit 2 and one line on stderr.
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

env -u DISPLAY "$program" --version >"$work/out" 2>"$work/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "--version exits with $rc"
printf 'merivox2 %s\n' "$version" | cmp -s - "$work/out" || fail "--version prints: $(cat "$work/out")"
[ -s "$work/err" ] && fail "--version writes to stderr: $(cat "$work/err")"

# Output that cannot be written is exit code 1, and says so.
if [ -w /dev/full ]; then
    for option in --help --version; do
        env -u DISPLAY "$program" "$option" >/dev/full 2>"$work/err" </dev/null
        rc=$?
        [ "$rc" -eq 1 ] || fail "$option into a full device exits with $rc, not 1"
        [ -s "$work/err" ] || fail "$option into a full device says nothing on stderr"
    done
fi

# Without a display or a terminal a popup would end with 0 and say so: setsid
# takes the controlling terminal away.
run_without_display() {
    env -u DISPLAY -u WAYLAND_DISPLAY setsid -w "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
}

# A GNU-style option is refused wherever it stands: exit 2, nothing on
# stdout, one line on stderr that names it (and nothing behind it) and points
# to --help.
for case in "--title|--title Backup --text x" "--text|Disk full --text" "-v|-v" "--Foo|--Foo=bar=baz" \
            "--no-wait|Msg --no-wait" "--titel|--titel=$(printf '\033[2J')"; do
    name=${case%%|*}
    set -f
    # shellcheck disable=SC2086
    set -- ${case#*|}
    set +f
    run_without_display "$@"
    rc=$?
    [ "$rc" -eq 2 ] || fail "$* exits with $rc, not 2"
    [ -s "$work/out" ] && fail "$* writes to stdout: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$* writes other than one line to stderr: $(cat "$work/err")"
    grep -q -- "^merivox2: $name is not an option" "$work/err" || fail "$* names other than $name: $(cat "$work/err")"
    grep -q -- "--help" "$work/err" || fail "$* gives no hint to --help: $(cat "$work/err")"
    grep -q "$(printf '\033')" "$work/err" && fail "$* echoes a control character to stderr"
done

# A long name is cut to 60 characters and "…", whatever follows it.
long_name=--$(printf '%0100000d' 0 | tr 0 a)
for case in "$long_name" "$long_name=x" "$long_name$(printf '\303\251')"; do
    run_without_display Msg "$case"
    rc=$?
    [ "$rc" -eq 2 ] || fail "a ${#case}-byte option exits with $rc, not 2"
    shown=$(printf -- '--%058d' 0 | tr 0 a)
    grep -q -F -x "merivox2: $shown… is not an option of merivox2, whose options look like /B1:~Yes /T:30; see merivox2 --help" "$work/err" \
        || fail "a ${#case}-byte option is echoed as: $(head -c 200 "$work/err")"
done
sixty=--$(printf '%058d' 0 | tr 0 b)
run_without_display "$sixty"
grep -q -F "merivox2: $sixty is not an option" "$work/err" || fail "a 60-character option is not echoed whole: $(cat "$work/err")"

# Not GNU-style: a dash before a digit or a blank, a lone dash or two, a
# text with a blank in it. These are texts of a popup (that cannot be shown).
for argument in "-5" "- x" "-" "--" "-rf is dangerous" "--> here"; do
    run_without_display "$argument"
    rc=$?
    [ "$rc" -eq 0 ] || fail "'$argument' exits with $rc, not as a popup without a display"
    grep -q "no display" "$work/err" || fail "'$argument' did not reach the popup: $(cat "$work/err")"
done

# Behind "--" every argument is text, even one that looks like a GNU option.
for arguments in "--|-v" "--|--title|Backup" "Disk full|--|-rf"; do
    old_ifs=$IFS
    IFS='|'
    set -f
    # shellcheck disable=SC2086
    set -- $arguments
    set +f
    IFS=$old_ifs
    run_without_display "$@"
    rc=$?
    [ "$rc" -eq 0 ] || fail "'$*' exits with $rc, not as a popup without a display"
    grep -q "no display" "$work/err" || fail "'$*' did not reach the popup: $(cat "$work/err")"
done

[ "$failures" -eq 0 ] && echo "conventional options: all checks passed"
exit "$failures"
