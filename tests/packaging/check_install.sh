#!/bin/sh
# `cmake --install` into a scratch prefix: the program in bin/, runnable, the
# manual page in share/man/man1/, readable by man, the desktop entry and the
# icon in the hicolor theme; nothing that only the packages carry.
#   check_install.sh <build dir> <version>
set -eu
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/usr" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

[ -x "$scratch/usr/bin/merivox2" ] || fail "bin/merivox2 missing or not executable"
[ -f "$scratch/usr/share/man/man1/merivox2.1.gz" ] || fail "share/man/man1/merivox2.1.gz missing"
# The displays and the accessibility bridge are modules the program loads from ../lib/merivox2.
for module in merivox2-tty.so merivox2-x11.so merivox2-wayland.so merivox2-shaping.so merivox2-fontconfig.so \
              merivox2-a11y.so; do
    [ -f "$scratch/usr/lib/merivox2/$module" ] || fail "lib/merivox2/$module missing"
done
[ -f "$scratch/usr/share/applications/merivox2.desktop" ] || fail "share/applications/merivox2.desktop missing"
for icon in 16x16/apps/merivox2.png 48x48/apps/merivox2.png 256x256/apps/merivox2.png scalable/apps/merivox2.svg; do
    [ -f "$scratch/usr/share/icons/hicolor/$icon" ] || fail "share/icons/hicolor/$icon missing"
done
# The -dbgsym packages' documents and lintian's overrides are the packages' own.
[ ! -e "$scratch/usr/share/lintian" ] || fail "share/lintian installed outside a package"
ls "$scratch/usr/share/doc" 2>/dev/null | grep -q dbgsym && fail "a -dbgsym package's documents installed"

# The installed program runs from its new place (no path into the build tree).
version_text=$("$scratch/usr/bin/merivox2" --version) || fail "installed merivox2 --version failed"
[ "$version_text" = "merivox2 $version" ] || fail "unexpected version text: $version_text"

# The page renders without warnings and covers what scripts need.
command -v man >/dev/null 2>&1 || fail "man is needed (package man-db)"
page=$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$scratch/usr/share/man/man1/merivox2.1.gz" 2>"$scratch/man.err") ||
    fail "man cannot render the page"
[ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err" >&2; fail "man warns about the page"; }
for heading in NAME SYNOPSIS OPTIONS DISPLAYS "EXIT STATUS" ENVIRONMENT EXAMPLES AUTHOR COPYRIGHT; do
    printf '%s\n' "$page" | grep -q "^$heading" || fail "page has no section $heading"
done
for word in DISPLAY TERM 255 11 /T: /B1: /F: 40; do
    printf '%s\n' "$page" | grep -qF -- "$word" || fail "page never mentions $word"
done
echo "check_install: ok"
