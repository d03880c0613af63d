#!/bin/sh
# cpack builds the Debian package from the build tree; its control fields and
# its contents are checked without installing it (that would change the machine).
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_debian_package: $*" >&2; exit 1; }
command -v dpkg-deb >/dev/null 2>&1 || fail "dpkg-deb is needed (package dpkg)"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
set -- "$scratch"/merivox2_*.deb
[ -f "$1" ] || { cat "$scratch/cpack.log" >&2; fail "no merivox2_*.deb made"; }
deb=$1

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = merivox2 ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.0.0 ] || fail "Version is '$(field Version)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
arch=$(field Architecture)
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$arch'"

depends=$(field Depends)
for library in libx11-6 libxft2 libxrandr2 libncursesw6; do
    printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$library" ||
        fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/merivox2 ./usr/lib/merivox2/merivox2-x11.so ./usr/share/man/man1/merivox2.1; do
    printf '%s\n' "$contents" | awk '{print $NF}' | grep -qx "$path" || fail "package lacks $path"
done
# Nothing from the build or test tree goes into the package.
printf '%s\n' "$contents" | awk '{print $NF}' | grep -E 'gtest|/include/|\.a$|_test|fuzz' &&
    fail "package carries build or test files"
printf '%s\n' "$contents" | awk '$NF=="./usr/bin/merivox2" {print $1}' | grep -q '^-rwxr-xr-x' ||
    fail "usr/bin/merivox2 is not mode 0755"
echo "check_debian_package: ok ($deb)"
