#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run, test, benchmark, package and
# take the README's screenshot.
# Idempotent and quick when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ git
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
    libbenchmark-dev librapidcheck-dev
    fonts-noto-cjk fonts-roboto
    xvfb xauth imagemagick
    clang-format
    desktop-file-utils appstream x11-utils weston qt6-wayland
    dpkg-dev file
    xdotool dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 orca
    # IBus and fcitx5, each with Anthy, for the Japanese input tests; libqt6gui6 holds Qt's ibus
    # input context, fcitx5-frontend-qt6 Qt's fcitx5 one.
    ibus ibus-anthy libqt6gui6
    fcitx5 fcitx5-anthy fcitx5-frontend-qt6
    weston qt6-wayland
    ccache
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
