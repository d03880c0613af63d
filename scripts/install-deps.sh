#!/bin/sh
# Installs the Debian packages that building (and, with --test, testing)
# merivox2 needs, when any is missing. Idempotent; uses sudo when not root.
set -eu

build_packages="build-essential cmake pkg-config libx11-dev libxrender-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libicu-dev libx11-xcb-dev libxcb-randr0-dev libsm-dev libncurses-dev libdbus-1-dev fonts-dejavu-core libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev libpixman-1-dev zlib1g-dev gettext"
# The text tests draw Hebrew, Arabic, CJK, emoji and control symbols: Noto has them;
# they break lines against Unicode's conformance data (unicode-data).
test_packages="libgtest-dev libgmock-dev libxft-dev clang libclang-rt-14-dev xvfb xauth xdotool x11-utils x11-xserver-utils x11-apps openbox xfwm4 tmux strace python3 man-db dpkg-dev lintian desktop-file-utils x11-session-utils locales sway wtype grim xwayland dbus-daemon dbus-bin at-spi2-core python3-pyatspi orca xdg-desktop-portal xdg-desktop-portal-gtk dconf-cli dconf-service python3-gi fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji unicode-data"

packages=$build_packages
[ "${1:-}" = "--test" ] && packages="$packages $test_packages"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "install-deps: these packages are missing and neither root nor sudo is available:$missing" >&2
    exit 1
fi
echo "install-deps: installing$missing" >&2
$as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
