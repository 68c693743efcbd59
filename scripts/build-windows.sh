#!/usr/bin/env bash
# Builds the Windows x64 release of the application here, on Debian, and writes to dist/:
#   file-manager-shell-<version>-windows-x64.zip    the .exe with every DLL and plugin it loads
#   file-manager-shell-<version>-windows-x64-setup.exe   a per-user installer (NSIS; /S is silent)
#
# No Windows build of Qt can be downloaded here, and MinGW cannot link against one built with MSVC,
# so Qt's base (Core, Gui, Widgets, Test) is cross-built from Debian's own source of the version the Linux build
# uses, once per machine, into a cache outside the clone keyed by that version and the configure
# flags. Debian's host tools (moc, rcc, uic) serve as the host Qt.
#
# Usage: scripts/build-windows.sh [--qt-only] [--no-package] [--test]
#   --qt-only     stop once Qt for Windows is in the cache
#   --no-package  build the application and its tests, write nothing to dist/
#   --test        run the tests under Wine on Xvfb (CTest, then the deployment checks)
# Environment: FM_WINDOWS_CACHE (default ~/.cache/file-manager-shell/windows), FM_WINDOWS_BUILD
# (default build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

qt_only=0
package=1
run_tests=0
for arg in "$@"; do
    case "$arg" in
    --qt-only) qt_only=1 ;;
    --no-package) package=0 ;;
    --test) run_tests=1 ;;
    *)
        echo "build-windows: unknown option $arg" >&2
        exit 2
        ;;
    esac
done

fail() {
    echo "build-windows: $*" >&2
    exit 1
}

toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake
cache_root=${FM_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/file-manager-shell/windows}
build_dir=$(realpath -m "${FM_WINDOWS_BUILD:-build-windows}")
jobs=$(nproc)

# --- what this needs --------------------------------------------------------------------------

install_packages() {
    scripts/setup.sh
    local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        mingw-w64-x86-64-dev wine wine64 nsis zip unzip dpkg-dev ninja-build cmake xvfb xauth
        xdotool x11-utils imagemagick librsvg2-bin)
    local missing=() package
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "build-windows: installing ${missing[*]}"
    $sudo apt-get update -qq || fail "apt-get update failed: is Debian's archive reachable?"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
        fail "could not install ${missing[*]}: run 'sudo apt-get install ${missing[*]}' and look at its error"
}

# The source of Qt comes from the same Debian archive as the binaries: a deb-src entry is added
# beside the deb entry when there is none, with the same URIs, suites, components and key.
ensure_deb_src() {
    if grep -rqsE '^\s*(Types:.*deb-src|deb-src\s)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    local source=/etc/apt/sources.list.d/debian.sources
    [ -f "$source" ] || fail "no deb-src entry for Debian's archive and no $source to copy one from;
add one with: echo 'deb-src <the URI of your deb line> bookworm main' | sudo tee /etc/apt/sources.list.d/debian-src.list && sudo apt-get update"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "build-windows: adding a deb-src entry beside $source"
    sed -n '/^Types:.*\bdeb\b/,/^$/p' "$source" | sed 's/^Types:.*/Types: deb-src/' |
        awk 'BEGIN{RS="";ORS="\n\n"} !/debian-security/' |
        $sudo tee /etc/apt/sources.list.d/file-manager-shell-src.sources >/dev/null
    $sudo apt-get update -qq || fail "apt-get update failed after adding the deb-src entry: is Debian's archive reachable?"
}

require_free_space() {
    local dir=$1 gib=$2
    mkdir -p "$dir"
    local free_kib
    free_kib=$(df -Pk "$dir" | awk 'NR==2 {print $4}')
    [ "$free_kib" -ge $((gib * 1024 * 1024)) ] ||
        fail "$dir has $((free_kib / 1024)) MiB free; $gib GiB are needed. Free some space, or point FM_WINDOWS_CACHE elsewhere"
}

# --- Qt for Windows, once per machine -----------------------------------------------------------

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)

qt_configure_flags=(
    -release -shared -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -qt-host-path /usr -nomake examples -nomake tests
    -no-opengl -no-dbus -no-openssl -no-icu -no-glib -no-zstd -no-libjpeg -no-gif
    # Debian's +dfsg source has no src/3rdparty/wintab, which qwindows includes for tablets.
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-printsupport
    -no-feature-concurrent -no-feature-vulkan -no-feature-tabletevent
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-freetype
)

qt_cache_key() {
    {
        echo "qtbase $qt_version"
        printf '%s\n' "${qt_configure_flags[@]}"
        cat "$toolchain"
        x86_64-w64-mingw32-g++-posix --version | head -1
    } | sha256sum | cut -c1-12
}

# A finished prefix carries this file; anything without it is a half-built cache and is rebuilt.
qt_marker=.file-manager-shell-complete

fetch_source() {
    local package=$1 version=$2 into=$3
    mkdir -p "$into"
    (cd "$into" && apt-get source -qq "$package=$version" >/dev/null) ||
        fail "could not fetch the source of $package $version: is there a deb-src entry and is Debian's archive reachable? ('apt-get source $package' shows the error)"
}

build_qt() {
    [ -n "$qt_version" ] || fail "qt6-base-dev is not installed: run scripts/setup.sh"
    qt_prefix=$cache_root/qt-${qt_version%%+*}-$(qt_cache_key)
    if [ -f "$qt_prefix/$qt_marker" ] && [ -x "$qt_prefix/bin/qt-cmake" ] &&
        [ -f "$qt_prefix/bin/Qt6Widgets.dll" ]; then
        echo "build-windows: Qt for Windows from the cache: $qt_prefix"
        return
    fi
    if [ -e "$qt_prefix" ]; then
        echo "build-windows: the cache at $qt_prefix is incomplete; building it again"
        rm -rf "$qt_prefix"
    fi
    require_free_space "$cache_root" 8
    ensure_deb_src

    local work=$cache_root/work-$$
    rm -rf "$work"
    mkdir -p "$work"
    trap 'rm -rf "$work"' EXIT
    local started=$SECONDS
    echo "build-windows: building Qt $qt_version for Windows x64 into $qt_prefix (once per machine)"
    fetch_source qt6-base "$qt_version" "$work/src"
    local base_src
    base_src=$(find "$work/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
    [ -n "$base_src" ] || fail "the fetched source has no qt6-base folder"

    # Qt remembers the toolchain it was configured with and chains it for every project built on
    # it, so the prefix keeps its own copy: it must not depend on where this clone lies.
    local staging=$qt_prefix
    mkdir -p "$staging" "$work/base"
    cp "$toolchain" "$staging/mingw-w64-x86_64.cmake"
    (cd "$work/base" && "$base_src/configure" -prefix "$staging" "${qt_configure_flags[@]}" -- \
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$staging/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir") \
        >"$work/configure.log" 2>&1 || { tail -40 "$work/configure.log"; fail "configuring qtbase failed"; }
    cmake --build "$work/base" --parallel "$jobs" >"$work/build.log" 2>&1 ||
        { tail -40 "$work/build.log"; fail "building qtbase failed (log above)"; }
    cmake --install "$work/base" >/dev/null

    # Written last: a prefix without it (an interrupted build, a full disk) is built again.
    echo "built in $((SECONDS - started)) s from qtbase $qt_version" >"$staging/$qt_marker"
    rm -rf "$work"
    trap - EXIT
    echo "build-windows: Qt for Windows built in $((SECONDS - started)) s ($(du -sh "$qt_prefix" | cut -f1))"
}

install_packages
build_qt
if [ "$qt_only" -eq 1 ]; then
    exit 0
fi

# --- the application and its tests --------------------------------------------------------------

mingw_runtime_dirs() {
    local libstdcxx winpthread
    libstdcxx=$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)
    winpthread=$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)
    [ -f "$libstdcxx" ] && [ -f "$winpthread" ] || fail "MinGW's runtime DLLs are missing: run 'sudo apt-get install g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev'"
    echo "$(dirname "$(realpath "$libstdcxx")"):$(dirname "$(realpath "$winpthread")")"
}

build_application() {
    # Paths relative to the checkout let the compiler cache serve a fresh clone of the same tree.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
    # -O2, as the Linux build: at -O3 GCC 12 sees null dereferences in Qt 6.4's inlined
    # QWeakPointer::swap that cannot happen (-Wnull-dereference), and warnings are errors.
    "$qt_prefix/bin/qt-cmake" -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DFM_WARNINGS_AS_ERRORS=ON -DFM_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$build_dir" --parallel "$jobs"
}

# --- what to ship: the .exe, the platform plugin, and every DLL they import, found, not guessed ----

# Wine implements the Windows system DLLs; a DLL it ships is the system's, never ours to ship.
wine_system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

imports_of() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'
}

deploy() {
    local into=$1
    local search_dirs
    search_dirs="$qt_prefix/bin:$(mingw_runtime_dirs)"
    rm -rf "$into"
    mkdir -p "$into/platforms"
    cp "$build_dir/file-manager-shell.exe" "$into/"
    # The one plugin the window loads: Fusion is built into Qt Widgets, and every icon is drawn by
    # the application itself.
    cp "$qt_prefix/plugins/platforms/qwindows.dll" "$into/platforms/"
    cp LICENSE "$into/LICENSE.txt"
    local queue=("$into/file-manager-shell.exe" "$into/platforms/qwindows.dll")
    while [ ${#queue[@]} -gt 0 ]; do
        local binary=${queue[0]}
        queue=("${queue[@]:1}")
        local dll
        while read -r dll; do
            [ -n "$dll" ] || continue
            [ -e "$into/$dll" ] && continue
            local found=""
            local dir
            IFS=: read -r -a dirs <<<"$search_dirs"
            for dir in "${dirs[@]}"; do
                if [ -f "$dir/$dll" ]; then
                    found="$dir/$dll"
                    break
                fi
            done
            if [ -n "$found" ]; then
                cp "$found" "$into/$dll"
                queue+=("$into/$dll")
            elif [ ! -e "$wine_system_dlls/${dll,,}" ] && [[ ! "${dll,,}" =~ ^api-ms-win- ]]; then
                fail "$(basename "$binary") imports $dll, which is neither Qt's, MinGW's nor a Windows system DLL"
            fi
        done < <(imports_of "$binary")
    done
    # What ships is stripped of its symbols; the build tree keeps them for debugging.
    find "$into" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
}

# --- dist/: written whole or not at all -------------------------------------------------------------

version() {
    sed -n 's/^project(FileManagerShell VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

make_packages() {
    local v name staging
    v=$(version)
    name=file-manager-shell-$v-windows-x64
    staging=$build_dir/package
    rm -rf "$staging"
    mkdir -p "$staging" dist
    require_free_space "$staging" 1
    deploy "$staging/$name"

    (cd "$staging" && zip -q -r -9 "$name.zip" "$name") || fail "zip failed"
    unzip -tq "$staging/$name.zip" >/dev/null || fail "the zip does not read back"

    # The installer installs and removes exactly the deployed files.
    local files=$staging/files.nsh unfiles=$staging/unfiles.nsh
    : >"$files"
    : >"$unfiles"
    local relative
    while read -r relative; do
        local windows=${relative//\//\\}
        local folder
        folder=$(dirname "$relative")
        if [ "$folder" = . ]; then
            echo "SetOutPath \"\$INSTDIR\"" >>"$files"
        else
            echo "SetOutPath \"\$INSTDIR\\${folder//\//\\}\"" >>"$files"
        fi
        echo "File \"$staging/$name/$relative\"" >>"$files"
        echo "Delete \"\$INSTDIR\\$windows\"" >>"$unfiles"
    done < <(cd "$staging/$name" && find . -type f | sed 's|^\./||' | sort)
    echo "SetOutPath \"\$INSTDIR\"" >>"$files"
    while read -r relative; do
        echo "RMDir \"\$INSTDIR\\${relative//\//\\}\"" >>"$unfiles"
    done < <(cd "$staging/$name" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r)
    makensis -V2 -DAPP_ID=org.filemanagershell.FileManagerShell -DVERSION="$v" \
        -DFILES="$files" -DUNFILES="$unfiles" -DICON="$build_dir/src/file-manager-shell.ico" \
        -DOUT_FILE="$staging/$name-setup.exe" packaging/windows/installer.nsi >/dev/null ||
        fail "makensis failed"

    # Moved into dist/ only when both are whole.
    mv "$staging/$name.zip" "dist/$name.zip.partial"
    mv "$staging/$name-setup.exe" "dist/$name-setup.exe.partial"
    mv "dist/$name.zip.partial" "dist/$name.zip"
    mv "dist/$name-setup.exe.partial" "dist/$name-setup.exe"
    echo "build-windows: dist/$name.zip ($(du -h "dist/$name.zip" | cut -f1)), dist/$name-setup.exe ($(du -h "dist/$name-setup.exe" | cut -f1))"
}

build_application
if [ "$package" -eq 1 ]; then
    make_packages
fi
if [ "$run_tests" -eq 1 ]; then
    # The Linux build's start-up is measured beside the Windows build's when there is one.
    linux_binary=""
    [ -x build/src/file-manager-shell ] && linux_binary=build/src/file-manager-shell
    tests/windows/run_windows_tests.sh "$build_dir" "dist/file-manager-shell-$(version)-windows-x64" \
        $linux_binary
fi
