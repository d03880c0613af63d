#!/bin/sh
# cpack builds the Debian packages from the build tree: merivox2, the desktop
# package and their -dbgsym packages. lintian (--pedantic too) must find
# nothing to say about them; their fields and contents are checked, the
# stripped files against their debugging information, and the desktop entry
# and icons. Then dpkg installs the two packages into a private root (its own
# database, so the machine itself is left as it was), the installed program
# shows popups in the terminal, on X11 (from fontconfig, then from its face
# cache) and on Wayland (on a private sway), and a purge leaves nothing
# behind. Last, the program package alone on a desktop says in one line
# which package to install.
#   check_debian_package.sh <build dir> <Debian version> <maintainer> <desktop package>
#                           <folder of the e2e harness package>
set -eu
build=$1
version=$2
maintainer=$3
desktop_package=$4
harness_root=$5
scratch=$(mktemp -d)
xvfb_pid=""
tmux_socket="$scratch/tmux.socket"
cleanup() {
    tmux -S "$tmux_socket" kill-server 2>/dev/null || :
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || :
    rm -rf "$scratch"
}
trap cleanup EXIT
trap "exit 1" INT TERM
fail() { echo "check_debian_package: $*" >&2; exit 1; }
for tool in dpkg dpkg-deb lintian desktop-file-validate readelf tmux Xvfb xdotool xprop sway; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is needed (scripts/install-deps.sh --test)"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
program_deb="$scratch/out/merivox2_${version}_$arch.deb"
desktop_deb="$scratch/out/${desktop_package}_${version}_$arch.deb"
program_dbgsym="$scratch/out/merivox2-dbgsym_${version}_$arch.deb"
desktop_dbgsym="$scratch/out/${desktop_package}-dbgsym_${version}_$arch.deb"
all_debs="$program_deb $desktop_deb $program_dbgsym $desktop_dbgsym"
for deb in $all_debs; do
    [ -f "$deb" ] || { ls "$scratch/out" >&2; fail "cpack made no $(basename "$deb")"; }
done
[ "$(ls "$scratch/out"/*.deb | wc -l)" = 4 ] || { ls "$scratch/out" >&2; fail "cpack made more than the four packages"; }

# lintian, also pedantic: no error, warning or pedantic note, none of the
# hardening or stripping notes (those are fixed by the build, not left to
# the packager), and no override that is no longer needed.
lintian --pedantic --info --display-info --tag-display-limit 0 $all_debs >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian failed"; }
if grep -E '^(E|W|P): |^I: [^ ]+ (hardening-|binary-has-unneeded-section|unused-override)' "$scratch/lintian.log" >&2; then
    fail "lintian complains (full output above)"
fi

# --- control fields --------------------------------------------------------
field() { dpkg-deb -f "$1" "$2"; }
# The package names in a relation field, one a line.
relations() { field "$1" "$2" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//'; }
has_relation() { relations "$1" "$2" | grep -qx "$3"; }
exact_relation() { field "$1" "$2" | tr ',' '\n' | grep -qx " *$3 (= $version)"; }

case $version in *-[0-9]*) ;; *) fail "version $version has no Debian revision" ;; esac
for deb in $all_debs; do
    [ "$(field "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): Version is '$(field "$deb" Version)'"
    [ "$(field "$deb" Maintainer)" = "$maintainer" ] ||
        fail "$(basename "$deb"): Maintainer is '$(field "$deb" Maintainer)'"
    [ "$(field "$deb" Architecture)" = "$arch" ] || fail "$(basename "$deb"): Architecture is not $arch"
done
[ "$(field "$program_deb" Package)" = merivox2 ] || fail "Package is '$(field "$program_deb" Package)'"
[ "$(field "$desktop_deb" Package)" = "$desktop_package" ] || fail "Package is '$(field "$desktop_deb" Package)'"
[ "$( (for deb in $all_debs; do field "$deb" Description | head -1; done) | sort -u | wc -l)" = 4 ] ||
    fail "two packages have the same short description"

# A headless machine gets the program, the terminal libraries and the C++
# runtime, which the program and its modules share (dpkg-shlibdeps reads
# every binary of the package).
for library in libc6 libncursesw6 libstdc++6; do
    has_relation "$program_deb" Depends "$library" || fail "merivox2 Depends lacks $library"
done
[ "$(field "$program_deb" Recommends)" = "$desktop_package" ] ||
    fail "merivox2 Recommends is '$(field "$program_deb" Recommends)', not $desktop_package alone"
exact_relation "$desktop_deb" Depends merivox2 || fail "$desktop_package does not depend on merivox2 (= $version)"
# Everything of a desktop comes with the desktop package: X11, Wayland,
# shaping, line breaking, font matching, accessibility (a dependency, not a recommendation).
for library in libx11-6 libx11-xcb1 libxcb-randr0 libxrender1 libwayland-client0 libwayland-cursor0 libxkbcommon0 \
               libpixman-1-0 libfreetype6 libharfbuzz0b libfribidi0 libicu72 libfontconfig1 libdbus-1-3; do
    has_relation "$program_deb" Depends "$library" && fail "merivox2 Depends on $library"
    has_relation "$desktop_deb" Depends "$library" || fail "$desktop_package Depends lacks $library"
done
has_relation "$desktop_deb" Depends libstdc++6 || fail "$desktop_package Depends lacks libstdc++6"
# The X11 module draws the engine's glyphs through RENDER itself: no Xft.
has_relation "$desktop_deb" Depends libxft2 && fail "$desktop_package Depends on libxft2"
for package in fonts-dejavu-core libsm6; do
    has_relation "$desktop_deb" Recommends "$package" || fail "$desktop_package does not recommend $package"
done
# dpkg-shlibdeps gives the least versions; a bare name would mean a list kept by hand.
field "$program_deb" Depends | grep -q 'libc6 (>= ' || fail "merivox2 Depends has no libc6 version"
for pair in "$program_dbgsym:merivox2" "$desktop_dbgsym:$desktop_package"; do
    deb=${pair%%:*}
    package=${pair#*:}
    [ "$(field "$deb" Package)" = "$package-dbgsym" ] || fail "Package is '$(field "$deb" Package)'"
    [ "$(field "$deb" Section)" = debug ] || fail "$package-dbgsym: Section is '$(field "$deb" Section)'"
    [ "$(field "$deb" Depends)" = "$package (= $version)" ] ||
        fail "$package-dbgsym Depends is '$(field "$deb" Depends)'"
done

# --- contents --------------------------------------------------------------
contents() { dpkg-deb -c "$1" | awk '{print $1, $NF}'; }
has_file() { contents "$1" | grep -q " \\./$2\$"; }
for pair in "$program_deb:merivox2" "$desktop_deb:$desktop_package" "$program_dbgsym:merivox2-dbgsym" \
            "$desktop_dbgsym:$desktop_package-dbgsym"; do
    for path in copyright changelog.Debian.gz; do
        has_file "${pair%%:*}" "usr/share/doc/${pair#*:}/$path" || fail "${pair#*:} lacks usr/share/doc/${pair#*:}/$path"
    done
done
for path in usr/bin/merivox2 usr/lib/merivox2/merivox2-tty.so usr/share/man/man1/merivox2.1.gz; do
    has_file "$program_deb" "$path" || fail "merivox2 lacks $path"
done
for module in x11 wayland shaping unicode bidi fontconfig a11y; do
    has_file "$desktop_deb" "usr/lib/merivox2/merivox2-$module.so" || fail "$desktop_package lacks merivox2-$module.so"
done
# The terminal's module is the program's own; every other module is the desktop package's.
contents "$program_deb" | grep '\.so$' | grep -v ' \./usr/lib/merivox2/merivox2-tty\.so$' &&
    fail "merivox2 carries the desktop package's module"
contents "$program_deb" | grep -q '^-rwxr-xr-x \./usr/bin/merivox2$' || fail "usr/bin/merivox2 is not mode 0755"
for deb in $all_debs; do
    contents "$deb" | grep -E 'gtest|/include/|\.a$|_test|fuzz' && fail "$(basename "$deb") carries build or test files"
    dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|postrm|preinst|prerm|triggers' &&
        fail "$(basename "$deb") has maintainer scripts or triggers"
done

unpacked="$scratch/unpacked"
for deb in $all_debs; do
    dpkg-deb -x "$deb" "$unpacked"
done
# Each packaged ELF file is stripped and names its debugging information,
# which its -dbgsym package holds under its build id.
elf_files=$(find "$unpacked/usr/bin" "$unpacked/usr/lib/merivox2" -type f)
[ "$(printf '%s\n' "$elf_files" | wc -l)" = 9 ] || fail "not the nine ELF files: $elf_files"
for elf in $elf_files; do
    name=${elf#"$unpacked"/}
    sections=$(readelf -S -W "$elf")
    printf '%s\n' "$sections" | grep -qE ' \.(symtab|debug_info|comment) ' && fail "$name is not stripped"
    printf '%s\n' "$sections" | grep -q ' \.gnu_debuglink ' || fail "$name has no debug link"
    build_id=$(readelf -n "$elf" | sed -n 's/.*Build ID: *//p')
    debug="$unpacked/usr/lib/debug/.build-id/$(echo "$build_id" | cut -c1-2)/$(echo "$build_id" | cut -c3-).debug"
    [ -f "$debug" ] || fail "no debugging information for $name (build id $build_id)"
    readelf -S -W "$debug" 2>/dev/null | grep -qE ' \.(debug_info|symtab) ' || fail "the debug file of $name has no symbols"
done
# The program and the modules written in C++ share the system's C++ runtime
# (the shaping and font-matching modules use none).
for name in usr/bin/merivox2 usr/lib/merivox2/merivox2-tty.so usr/lib/merivox2/merivox2-x11.so \
            usr/lib/merivox2/merivox2-wayland.so usr/lib/merivox2/merivox2-a11y.so; do
    for library in libstdc++.so.6 libgcc_s.so.1; do
        readelf -d "$unpacked/$name" | grep -qF "Shared library: [$library]" ||
            fail "$name does not load $library"
    done
done

# The desktop entry that the popup's Wayland app id and X11 class match, and
# its icon in the hicolor theme at the usual sizes, each PNG of its size.
entry="$unpacked/usr/share/applications/merivox2.desktop"
[ -f "$entry" ] || fail "$desktop_package has no usr/share/applications/merivox2.desktop"
desktop-file-validate "$entry" >"$scratch/validate.log" 2>&1 || { cat "$scratch/validate.log" >&2; fail "desktop-file-validate failed"; }
[ ! -s "$scratch/validate.log" ] || { cat "$scratch/validate.log" >&2; fail "desktop-file-validate has hints"; }
for key in NoDisplay=true Icon=merivox2 StartupWMClass=Merivox2 Exec=merivox2; do
    grep -qx "$key" "$entry" || fail "the desktop entry has no $key"
done
png_side() {
    python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' "$1"
}
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    icon="$unpacked/usr/share/icons/hicolor/$size/apps/merivox2.png"
    [ -f "$icon" ] || fail "no $size icon"
    [ "$(png_side "$icon")" = "$size" ] || fail "the $size icon is $(png_side "$icon")"
done
grep -q '<svg ' "$unpacked/usr/share/icons/hicolor/scalable/apps/merivox2.svg" || fail "no scalable icon"

# --- installed by dpkg into a private root ---------------------------------
# Its own database; the libraries are the machine's, so dependencies are
# not looked up in it.
new_root() {
    mkdir -p "$1/var/lib/dpkg/info" "$1/var/lib/dpkg/updates"
    touch "$1/var/lib/dpkg/status" "$1/var/lib/dpkg/available"
}
as_user=""
[ "$(id -u)" -eq 0 ] || as_user="--force-not-root"
in_root() { root=$1; shift; dpkg --root="$root" --force-depends $as_user "$@"; }
desktop="$scratch/desktop"
new_root "$desktop"
in_root "$desktop" -i "$program_deb" "$desktop_deb" >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log" >&2; fail "dpkg could not install the two packages"; }
for package in merivox2 "$desktop_package"; do
    in_root "$desktop" -s "$package" 2>/dev/null | grep -qx 'Status: install ok installed' ||
        fail "$package is not installed"
done
program="$desktop/usr/bin/merivox2"

[ "$("$program" --version)" = "merivox2 ${version%-*}" ] || fail "installed merivox2 --version says '$("$program" --version)'"

# Up to 20 s (a hang guard, not a timing) for a condition to hold.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || return 1
        sleep 0.1
    done
}

# A terminal popup: its default title is the banner, whose year the manual
# page carries too; Enter presses button 1.
env -u TMUX tmux -S "$tmux_socket" -f /dev/null new-session -d -x 100 -y 30 \
    "env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color $program 'Installed from the package' /B1:~Yes /B2:~No; echo \$? >$scratch/tty.status"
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
page=$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$desktop/usr/share/man/man1/merivox2.1.gz" 2>"$scratch/man.err") ||
    fail "man cannot render the installed page"
[ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err" >&2; fail "man warns about the installed page"; }
printf '%s\n' "$page" | tail -1 | grep -q "merivox2 ${version%-*} .*$banner_year" ||
    fail "page footer lacks version ${version%-*} and year $banner_year: $(printf '%s\n' "$page" | tail -1)"
printf '%s\n' "$page" | grep -q "Copyright © $banner_year" || fail "page's copyright is not of $banner_year"
grep -q "^Copyright: $banner_year " "$desktop/usr/share/doc/merivox2/copyright" ||
    fail "copyright file is not of $banner_year"

# X11: the module is found where the package put it (a one-second popup
# ends with 40), and so is the shaping module (a Hebrew message, and no line
# about text drawn unshaped). The first popup asks fontconfig through its
# module and fills a face cache of its own; the second takes its faces from
# that cache. (A cache is not written while a file it depends on is fresh,
# and the module was unpacked just now: it is dated back as one installed
# earlier would be.) The window's class is the desktop entry's.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for "[ -s $scratch/display ]" || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
display=":$(cat "$scratch/display")"
touch -d "@$(($(date +%s) - 60))" "$desktop/usr/lib/merivox2/merivox2-fontconfig.so"
for run in fontconfig cache; do
    status=0
    XDG_CACHE_HOME="$scratch/cache" DISPLAY=$display setsid --wait "$program" \
        "From the X11 package: שלום" /T:1 </dev/null 2>"$scratch/x11.err" || status=$?
    [ "$status" = 40 ] || { cat "$scratch/x11.err" >&2; fail "X11 popup ($run) from the packages ended with $status, not 40"; }
    [ ! -s "$scratch/x11.err" ] || { cat "$scratch/x11.err" >&2; fail "X11 popup ($run) from the packages wrote to stderr"; }
    [ -s "$scratch/cache/merivox2/faces" ] || fail "X11 popup ($run) from the packages left no face cache"
done
# A Japanese message breaks its lines through the Unicode module, found
# where the package put it: nothing on stderr about lines broken at blanks.
status=0
XDG_CACHE_HOME="$scratch/cache" DISPLAY=$display setsid --wait "$program" \
    "From the desktop package: 日本語の文です。" /T:1 </dev/null 2>"$scratch/unicode.err" || status=$?
[ "$status" = 40 ] || { cat "$scratch/unicode.err" >&2; fail "Japanese popup from the packages ended with $status, not 40"; }
[ ! -s "$scratch/unicode.err" ] || { cat "$scratch/unicode.err" >&2; fail "Japanese popup from the packages wrote to stderr"; }
XDG_CACHE_HOME="$scratch/cache" DISPLAY=$display setsid "$program" "Its class" /T:3 </dev/null 2>/dev/null &
class_pid=$!
wait_for "DISPLAY=$display xdotool search --class Merivox2 >$scratch/x11.window 2>/dev/null" ||
    fail "no window of class Merivox2"
DISPLAY=$display xprop -id "$(head -1 "$scratch/x11.window")" WM_CLASS | grep -q '"merivox2", "Merivox2"' ||
    fail "the X11 window's class is not the desktop entry's: $(DISPLAY=$display xprop -id "$(head -1 "$scratch/x11.window")" WM_CLASS)"
wait "$class_pid" || :

# The program package alone, X11 chosen: the line names the package.
alone="$scratch/alone"
new_root "$alone"
in_root "$alone" -i "$program_deb" >"$scratch/dpkg-alone.log" 2>&1 ||
    { cat "$scratch/dpkg-alone.log" >&2; fail "dpkg could not install merivox2 alone"; }
status=0
MERIVOX_DISPLAY=x11 DISPLAY=$display setsid --wait "$alone/usr/bin/merivox2" "X11 chosen" /T:1 </dev/null \
    2>"$scratch/chosen.err" || status=$?
[ "$status" = 0 ] || fail "merivox2 alone with X11 chosen ended with $status, not 0"
[ "$(cat "$scratch/chosen.err")" = "merivox2: no X11 support: install the package $desktop_package" ] ||
    { cat "$scratch/chosen.err" >&2; fail "merivox2 alone with X11 chosen does not name $desktop_package"; }

# Wayland on a private sway: the module and the shaping module are found
# where the package put them, and the window's app id is the desktop
# entry's name. Then the program package alone on the same desktop, X11
# named too: one line names the desktop package (no module's path), and
# with no terminal either the popup ends with 0.
cat >"$scratch/wayland.sh" <<SCRIPT
status=0
env -u DISPLAY setsid --wait "$program" "From the Wayland package: שלום" /T:1 </dev/null 2>"$scratch/wayland.err" || status=\$?
echo \$status >"$scratch/wayland.status"
env -u DISPLAY setsid "$program" "Its app id" /T:3 </dev/null 2>/dev/null &
for try in \$(seq 100); do
    swaymsg -t get_tree | grep -q '"app_id": "merivox2"' && { echo merivox2 >"$scratch/app_id"; break; }
    sleep 0.1
done
wait
status=0
DISPLAY=$display setsid --wait "$alone/usr/bin/merivox2" "No desktop package" /T:1 </dev/null 2>"$scratch/alone.err" || status=\$?
echo \$status >"$scratch/alone.status"
SCRIPT
PYTHONPATH="$harness_root" python3 -m harness.swaysession -- sh "$scratch/wayland.sh" || fail "no sway to show the Wayland popup on"
[ "$(cat "$scratch/wayland.status")" = 40 ] ||
    { cat "$scratch/wayland.err" >&2; fail "Wayland popup from the packages ended with $(cat "$scratch/wayland.status"), not 40"; }
[ ! -s "$scratch/wayland.err" ] || { cat "$scratch/wayland.err" >&2; fail "Wayland popup from the packages wrote to stderr"; }
[ -s "$scratch/app_id" ] || fail "no Wayland window with the app id merivox2 (the desktop entry's name)"
[ "$(cat "$scratch/alone.status")" = 0 ] ||
    { cat "$scratch/alone.err" >&2; fail "merivox2 alone on a desktop ended with $(cat "$scratch/alone.status"), not 0"; }
[ "$(grep -c "install the package $desktop_package\$" "$scratch/alone.err")" = 1 ] ||
    { cat "$scratch/alone.err" >&2; fail "merivox2 alone on a desktop does not name $desktop_package in one line"; }
grep -q 'lib/merivox2\|\.so' "$scratch/alone.err" && { cat "$scratch/alone.err" >&2; fail "merivox2 alone names a module's file"; }

# Purged, the two packages leave nothing behind but the private database.
in_root "$desktop" --purge "$desktop_package" merivox2 >"$scratch/purge.log" 2>&1 ||
    { cat "$scratch/purge.log" >&2; fail "dpkg could not purge the two packages"; }
left=$(cd "$desktop" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "the purge left behind: $left"
ls "$desktop/var/lib/dpkg/info" | grep -q merivox2 && fail "the purge left dpkg's records of merivox2"
echo "check_debian_package: ok"
