#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run, test, benchmark, package and
# take the README's screenshot. With --windows, also what the Windows x64 build needs (MinGW-w64,
# Wine, NSIS and the icon's tools) and a deb-src entry for Debian's archive, from which
# scripts/build-windows.sh builds Qt for Windows.
# Idempotent and quick when everything is already there.
# Usage: scripts/setup.sh [--windows]
set -euo pipefail

windows=0
for arg in "$@"; do
    case "$arg" in
    --windows) windows=1 ;;
    *)
        echo "setup: unknown option $arg" >&2
        exit 2
        ;;
    esac
done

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
    ccache
)
if [ "$windows" -eq 1 ]; then
    # The -posix compilers (the win32 thread model has no std::thread), Wine to run the suites and
    # the release, NSIS for the installer, librsvg and ImageMagick to draw the .ico; for Japanese
    # typed under Wine, the ja_JP locale's source (compiled per run) and xclip to read back what
    # the program copies.
    packages+=(
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        mingw-w64-x86-64-dev wine wine64 nsis librsvg2-bin
        locales xclip
    )
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

# Qt for Windows is built from the source of the same Debian archive as the binaries: a deb-src
# entry is added beside the deb entry when there is none, with the same URIs, suites, components
# and key.
has_deb_src() {
    grep -rqsE '^\s*(Types:.*deb-src|deb-src\s)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

add_deb_src() {
    local source=/etc/apt/sources.list.d/debian.sources
    if [ ! -f "$source" ]; then
        echo "setup: no deb-src entry for Debian's archive and no $source to copy one from;" \
            "add one with: echo 'deb-src <the URI of your deb line> bookworm main' |" \
            "sudo tee /etc/apt/sources.list.d/debian-src.list" >&2
        exit 1
    fi
    echo "setup: adding a deb-src entry beside $source"
    sed -n '/^Types:.*\bdeb\b/,/^$/p' "$source" | sed 's/^Types:.*/Types: deb-src/' |
        awk 'BEGIN{RS="";ORS="\n\n"} !/debian-security/' |
        $sudo tee /etc/apt/sources.list.d/file-manager-shell-src.sources >/dev/null
}

updated=0
if [ "$windows" -eq 1 ] && ! has_deb_src; then
    add_deb_src
    $sudo apt-get update -qq
    updated=1
fi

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

echo "setup: installing ${missing[*]}"
[ "$updated" -eq 1 ] || $sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
