#!/bin/sh
# cpack builds the Debian packages from the build tree; lintian must find
# nothing to say about them, their fields and contents are checked, and the
# programs they install run from a scratch root (dpkg-deb -x, so the machine
# itself is left as it was): --version, a terminal popup, an X11 popup with
# and without the X11 package, from a face cache and without one, and with
# no font-matching package, and a Wayland popup with and without the
# Wayland package (on a private sway that the sway session helper starts).
#   check_debian_package.sh <build dir> <version> <maintainer> <folder of the e2e harness package>
set -eu
build=$1
version=$2
maintainer=$3
harness_root=$4
scratch=$(mktemp -d)
xvfb_pid=""
tmux_socket="$scratch/tmux.socket"
cleanup() {
    tmux -S "$tmux_socket" kill-server 2>/dev/null || :
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || :
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "check_debian_package: $*" >&2; exit 1; }
for tool in dpkg-deb lintian tmux Xvfb sway; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is needed (scripts/install-deps.sh --test)"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
program_deb="$scratch/out/merivox2_${version}_$arch.deb"
x11_deb="$scratch/out/merivox2-x11_${version}_$arch.deb"
wayland_deb="$scratch/out/merivox2-wayland_${version}_$arch.deb"
a11y_deb="$scratch/out/merivox2-a11y_${version}_$arch.deb"
shaping_deb="$scratch/out/merivox2-shaping_${version}_$arch.deb"
fontconfig_deb="$scratch/out/merivox2-fontconfig_${version}_$arch.deb"
display_debs="$x11_deb $wayland_deb"
shared_debs="$shaping_deb $fontconfig_deb"
for deb in "$program_deb" $display_debs "$a11y_deb" $shared_debs; do
    [ -f "$deb" ] || { ls "$scratch/out" >&2; fail "cpack made no $(basename "$deb")"; }
done

# lintian: no error and no warning, and none of the hardening or stripping
# notes either (those are fixed by the build, not left to the packager).
lintian --info --display-info --tag-display-limit 0 "$program_deb" $display_debs "$a11y_deb" $shared_debs \
    >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian failed"; }
if grep -E '^(E|W): |^I: [^ ]+ (hardening-|binary-has-unneeded-section)' "$scratch/lintian.log" >&2; then
    fail "lintian complains (full output above)"
fi

# --- control fields --------------------------------------------------------
field() { dpkg-deb -f "$1" "$2"; }
# The package names in a relation field, one a line.
relations() { field "$1" "$2" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//'; }
has_relation() { relations "$1" "$2" | grep -qx "$3"; }

for deb in "$program_deb" $display_debs "$a11y_deb" $shared_debs; do
    [ "$(field "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): Version is '$(field "$deb" Version)'"
    [ "$(field "$deb" Maintainer)" = "$maintainer" ] ||
        fail "$(basename "$deb"): Maintainer is '$(field "$deb" Maintainer)'"
    [ "$(field "$deb" Architecture)" = "$arch" ] || fail "$(basename "$deb"): Architecture is not $arch"
done
[ "$(field "$program_deb" Package)" = merivox2 ] || fail "Package is '$(field "$program_deb" Package)'"
[ "$(field "$x11_deb" Package)" = merivox2-x11 ] || fail "Package is '$(field "$x11_deb" Package)'"
[ "$(field "$wayland_deb" Package)" = merivox2-wayland ] || fail "Package is '$(field "$wayland_deb" Package)'"
[ "$(field "$a11y_deb" Package)" = merivox2-a11y ] || fail "Package is '$(field "$a11y_deb" Package)'"
[ "$(field "$shaping_deb" Package)" = merivox2-shaping ] || fail "Package is '$(field "$shaping_deb" Package)'"
[ "$(field "$fontconfig_deb" Package)" = merivox2-fontconfig ] || fail "Package is '$(field "$fontconfig_deb" Package)'"
[ "$( (for deb in "$program_deb" $display_debs "$a11y_deb" $shared_debs; do
        field "$deb" Description | head -1; done) | sort -u | wc -l)" = 6 ] ||
    fail "two packages have the same short description"

# A headless machine gets the program and the terminal libraries only (its
# terminal module's: dpkg-shlibdeps reads every binary of the package).
for library in libc6 libncursesw6; do
    has_relation "$program_deb" Depends "$library" || fail "merivox2 Depends lacks $library"
done
for library in libx11-6 libxrender1 libxrandr2; do
    has_relation "$program_deb" Depends "$library" && fail "merivox2 Depends on $library"
    has_relation "$x11_deb" Depends "$library" || fail "merivox2-x11 Depends lacks $library"
done
# The X11 module draws the engine's glyphs through RENDER itself: no Xft.
has_relation "$x11_deb" Depends libxft2 && fail "merivox2-x11 Depends on libxft2"
for library in libwayland-client0 libwayland-cursor0 libxkbcommon0 libpixman-1-0; do
    has_relation "$program_deb" Depends "$library" && fail "merivox2 Depends on $library"
    has_relation "$wayland_deb" Depends "$library" || fail "merivox2-wayland Depends lacks $library"
done
for library in libx11-6 libxrender1 libxrandr2 libfontconfig1; do
    has_relation "$wayland_deb" Depends "$library" && fail "merivox2-wayland Depends on $library"
done
for deb in $display_debs; do
    package=$(field "$deb" Package)
    field "$deb" Depends | tr ',' '\n' | grep -qx " *merivox2 (= $version)" ||
        fail "$package does not depend on merivox2 (= $version): $(field "$deb" Depends)"
    has_relation "$program_deb" Recommends "$package" || fail "merivox2 does not recommend $package"
    has_relation "$deb" Recommends merivox2-a11y || fail "$package does not recommend merivox2-a11y"
    # The shaping and font-matching modules are files that both display modules load.
    for shared in merivox2-shaping merivox2-fontconfig; do
        field "$deb" Depends | tr ',' '\n' | grep -qx " *$shared (= $version)" ||
            fail "$package does not depend on $shared (= $version): $(field "$deb" Depends)"
    done
done
# fontconfig comes with its module only: a popup whose faces are in the face
# cache never loads it.
has_relation "$fontconfig_deb" Depends libfontconfig1 || fail "merivox2-fontconfig Depends lacks libfontconfig1"
for deb in "$program_deb" $display_debs; do
    has_relation "$deb" Depends libfontconfig1 && fail "$(field "$deb" Package) Depends on libfontconfig1"
done
for library in libharfbuzz0b libfribidi0; do
    has_relation "$shaping_deb" Depends "$library" || fail "merivox2-shaping Depends lacks $library"
    for deb in "$program_deb" $display_debs; do
        has_relation "$deb" Depends "$library" && fail "$(field "$deb" Package) Depends on $library"
    done
done
# The accessibility bridge brings libdbus, to desktops only: the display
# packages recommend it, the program does not need it.
field "$a11y_deb" Depends | tr ',' '\n' | grep -qx " *merivox2 (= $version)" ||
    fail "merivox2-a11y does not depend on merivox2 (= $version): $(field "$a11y_deb" Depends)"
has_relation "$a11y_deb" Depends libdbus-1-3 || fail "merivox2-a11y Depends lacks libdbus-1-3"
has_relation "$program_deb" Depends libdbus-1-3 && fail "merivox2 Depends on libdbus-1-3"
# dpkg-shlibdeps gives the least versions; a bare name would mean a list kept by hand.
field "$program_deb" Depends | grep -q 'libc6 (>= ' || fail "merivox2 Depends has no libc6 version"

# --- contents --------------------------------------------------------------
contents() { dpkg-deb -c "$1" | awk '{print $1, $NF}'; }
has_file() { contents "$1" | grep -q " \\./$2\$"; }
for path in usr/bin/merivox2 usr/lib/merivox2/merivox2-tty.so usr/share/man/man1/merivox2.1.gz \
            usr/share/doc/merivox2/copyright usr/share/doc/merivox2/changelog.gz; do
    has_file "$program_deb" "$path" || fail "merivox2 lacks $path"
done
for display in x11 wayland; do
    for path in usr/lib/merivox2/merivox2-$display.so \
                usr/share/doc/merivox2-$display/copyright usr/share/doc/merivox2-$display/changelog.gz; do
        has_file "$scratch/out/merivox2-${display}_${version}_$arch.deb" "$path" || fail "merivox2-$display lacks $path"
    done
done
# The terminal's module is the program's own; every other module is another package's.
contents "$program_deb" | grep '\.so$' | grep -v ' \./usr/lib/merivox2/merivox2-tty\.so$' &&
    fail "merivox2 carries another package's module"
contents "$program_deb" | grep -q '^-rwxr-xr-x \./usr/bin/merivox2$' || fail "usr/bin/merivox2 is not mode 0755"
for path in usr/lib/merivox2/merivox2-a11y.so \
            usr/share/doc/merivox2-a11y/copyright usr/share/doc/merivox2-a11y/changelog.gz; do
    has_file "$a11y_deb" "$path" || fail "merivox2-a11y lacks $path"
done
has_file "$shaping_deb" usr/lib/merivox2/merivox2-shaping.so || fail "merivox2-shaping lacks its module"
has_file "$fontconfig_deb" usr/lib/merivox2/merivox2-fontconfig.so || fail "merivox2-fontconfig lacks its module"
for deb in "$program_deb" $display_debs "$a11y_deb" $shared_debs; do
    contents "$deb" | grep -E 'gtest|/include/|\.a$|_test|fuzz' && fail "$(basename "$deb") carries build or test files"
    dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|postrm|preinst|prerm|triggers' &&
        fail "$(basename "$deb") has maintainer scripts or triggers"
done

# --- the installed programs, run from scratch roots -------------------------
headless="$scratch/headless"
desktop="$scratch/desktop"
dpkg-deb -x "$program_deb" "$headless"
dpkg-deb -x "$program_deb" "$desktop"
dpkg-deb -x "$x11_deb" "$desktop"
dpkg-deb -x "$wayland_deb" "$desktop"
dpkg-deb -x "$shaping_deb" "$desktop"
dpkg-deb -x "$fontconfig_deb" "$desktop"
# A desktop whose font-matching package is gone.
unmatched="$scratch/unmatched"
for deb in "$program_deb" "$x11_deb" "$shaping_deb"; do
    dpkg-deb -x "$deb" "$unmatched"
done

[ "$("$headless/usr/bin/merivox2" --version)" = "merivox2 $version" ] ||
    fail "installed merivox2 --version says '$("$headless/usr/bin/merivox2" --version)'"

# Up to 20 s (a hang guard, not a timing) for a condition to hold.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || return 1
        sleep 0.1
    done
}

# A terminal popup from the headless root: its default title is the banner,
# whose year the manual page carries too; Enter presses button 1.
env -u TMUX tmux -S "$tmux_socket" -f /dev/null new-session -d -x 100 -y 30 \
    "env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color $headless/usr/bin/merivox2 'Installed from the package' /B1:~Yes /B2:~No; echo \$? >$scratch/tty.status"
pane() { tmux -S "$tmux_socket" capture-pane -p; }
wait_for 'pane | grep -q "Installed from the package"' || { pane >&2; fail "no terminal popup from the package"; }
banner_year=$(pane | sed -n 's/.*Merivox\/2 V\.1\.0 (c) \([0-9]*\).*/\1/p' | head -1)
[ -n "$banner_year" ] || { pane >&2; fail "the terminal popup's title shows no banner"; }
# A freshly shown popup ignores keys for 300 ms (they were typed for another
# program); it was seen above, so after that long Enter counts.
sleep 0.3
tmux -S "$tmux_socket" send-keys Enter
wait_for "[ -s $scratch/tty.status ]" || { pane >&2; fail "the terminal popup did not end"; }
[ "$(cat "$scratch/tty.status")" = 10 ] || fail "terminal popup ended with $(cat "$scratch/tty.status"), not 10"

# The manual page as installed: renders without warnings, has its version,
# the banner's year and its copyright.
page=$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$headless/usr/share/man/man1/merivox2.1.gz" 2>"$scratch/man.err") ||
    fail "man cannot render the installed page"
[ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err" >&2; fail "man warns about the installed page"; }
printf '%s\n' "$page" | tail -1 | grep -q "merivox2 $version .*$banner_year" ||
    fail "page footer lacks version $version and year $banner_year: $(printf '%s\n' "$page" | tail -1)"
printf '%s\n' "$page" | grep -q "Copyright © $banner_year" || fail "page's copyright is not of $banner_year"
grep -q "^Copyright: $banner_year " "$headless/usr/share/doc/merivox2/copyright" ||
    fail "copyright file is not of $banner_year"

# X11 from the desktop root: the module is found where the package put it
# (a one-second popup ends with 40), and so is the shaping module (a Hebrew
# message, and no line about text drawn unshaped); without the X11 package
# the program says so and, with no terminal either, ends with 0.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for "[ -s $scratch/display ]" || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
display=":$(cat "$scratch/display")"
# The first popup asks fontconfig through its module and fills a face cache
# of its own; the second takes its faces from that cache. (A cache is not
# written while a file it depends on is fresh, and the module was unpacked
# just now: it is dated back as an installed one would be.)
touch -d "@$(($(date +%s) - 60))" "$desktop/usr/lib/merivox2/merivox2-fontconfig.so"
for run in fontconfig cache; do
    status=0
    XDG_CACHE_HOME="$scratch/cache" DISPLAY=$display setsid --wait "$desktop/usr/bin/merivox2" \
        "From the X11 package: שלום" /T:1 </dev/null 2>"$scratch/x11.err" || status=$?
    [ "$status" = 40 ] || { cat "$scratch/x11.err" >&2; fail "X11 popup ($run) from the packages ended with $status, not 40"; }
    [ ! -s "$scratch/x11.err" ] || { cat "$scratch/x11.err" >&2; fail "X11 popup ($run) from the packages wrote to stderr"; }
    [ -s "$scratch/cache/merivox2/faces" ] || fail "X11 popup ($run) from the packages left no face cache"
done
# Without the font-matching module a face the cache lacks cannot be had: the
# popup says why and ends as one that finds no font.
status=0
XDG_CACHE_HOME="$scratch/unmatched-cache" DISPLAY=$display setsid --wait "$unmatched/usr/bin/merivox2" \
    "No font-matching package" /T:1 </dev/null 2>"$scratch/unmatched.err" || status=$?
[ "$status" = 0 ] || fail "without merivox2-fontconfig the popup ended with $status, not 0"
grep -q "merivox2-fontconfig.so" "$scratch/unmatched.err" && grep -q "no font found" "$scratch/unmatched.err" ||
    { cat "$scratch/unmatched.err" >&2; fail "without merivox2-fontconfig nothing says why"; }
status=0
DISPLAY=$display setsid --wait "$headless/usr/bin/merivox2" "No X11 package" /T:1 </dev/null 2>"$scratch/headless.err" || status=$?
[ "$status" = 0 ] || fail "without merivox2-x11 the popup ended with $status, not 0"
grep -q "no X11 support" "$scratch/headless.err" || { cat "$scratch/headless.err" >&2; fail "without merivox2-x11 nothing says why"; }

# Wayland from the desktop root on a private sway: the module and the
# shaping module are found where their packages put them; without the
# Wayland package the program says so (and, with no X server or terminal
# either, ends with 0).
cat >"$scratch/wayland.sh" <<SCRIPT
status=0
env -u DISPLAY setsid --wait "$desktop/usr/bin/merivox2" "From the Wayland package: שלום" /T:1 </dev/null 2>"$scratch/wayland.err" || status=\$?
echo \$status >"$scratch/wayland.status"
status=0
env -u DISPLAY setsid --wait "$headless/usr/bin/merivox2" "No Wayland package" /T:1 </dev/null 2>"$scratch/no-wayland.err" || status=\$?
echo \$status >"$scratch/no-wayland.status"
SCRIPT
PYTHONPATH="$harness_root" python3 -m harness.swaysession -- sh "$scratch/wayland.sh" || fail "no sway to show the Wayland popup on"
[ "$(cat "$scratch/wayland.status")" = 40 ] ||
    { cat "$scratch/wayland.err" >&2; fail "Wayland popup from the packages ended with $(cat "$scratch/wayland.status"), not 40"; }
[ ! -s "$scratch/wayland.err" ] || { cat "$scratch/wayland.err" >&2; fail "Wayland popup from the packages wrote to stderr"; }
[ "$(cat "$scratch/no-wayland.status")" = 0 ] ||
    fail "without merivox2-wayland the popup ended with $(cat "$scratch/no-wayland.status"), not 0"
grep -q "no Wayland support" "$scratch/no-wayland.err" ||
    { cat "$scratch/no-wayland.err" >&2; fail "without merivox2-wayland nothing says why"; }
echo "check_debian_package: ok"
