#!/usr/bin/env bash
# Builds the Windows x64 release here, on Debian, and writes to dist/:
#   file-manager-shell-<version>-windows-x64.zip         the .exe with every DLL and plugin it loads
#   file-manager-shell-<version>-windows-x64-setup.exe   a per-user installer (NSIS; /S is silent)
#
# The build, its tests and both packages are CMake's: the `windows` presets of CMakePresets.json.
# What a clone cannot hold is Qt for Windows: none can be downloaded here, and MinGW cannot link
# against one built with MSVC, so Qt's base (Core, Gui, Widgets, Test) is cross-built from
# Debian's own source of the version the Linux build uses, once per machine, into a cache outside
# the clone (cmake/windows/qt_for_windows.cmake: the flags, the version and the folder). Debian's
# host tools (moc, rcc, uic) serve as the host Qt.
#
# Usage: scripts/build-windows.sh [--qt-only] [--no-package] [--test]
#   --qt-only     stop once Qt for Windows is in the cache
#   --no-package  build the application and its tests, write nothing to dist/
#   --test        run the tests under Wine on Xvfb (CTest, then the deployment checks)
# Environment: FM_WINDOWS_CACHE (default ~/.cache/file-manager-shell/windows).
set -euo pipefail
cd "$(dirname "$0")/.."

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

# First, so that a new machine has CMake, Debian's Qt and the cross compiler before anything
# asks them.
scripts/setup.sh --windows

qt_for_windows() {
    cmake -DFM_PRINT="$1" -P cmake/windows/qt_for_windows.cmake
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

# A build works in work-<its process id> beside the prefixes; one that holds no lock (an older
# script) is known by that folder and waited for as well.
wait_for_other_qt_builds() {
    local dir pid
    for dir in "$1"/work-*; do
        [ -d "$dir" ] || continue
        pid=${dir##*/work-}
        [ "$pid" != "$$" ] || continue
        if grep -qs build-windows "/proc/$pid/cmdline"; then
            echo "build-windows: waiting for the build of Qt for Windows that process $pid runs"
            while grep -qs build-windows "/proc/$pid/cmdline"; do
                sleep 30
            done
        fi
    done
}

build_qt() {
    local version prefix
    version=$(qt_for_windows version)
    prefix=$(qt_for_windows prefix)
    if [ "$(qt_for_windows complete)" = TRUE ]; then
        echo "build-windows: Qt for Windows from the cache: $prefix"
        return
    fi
    local cache_root
    cache_root=$(dirname "$prefix")
    mkdir -p "$cache_root"
    # Clones on one machine share the cache: one builds, the others wait for it, since an
    # unfinished prefix is another's build in progress, not a broken one to remove.
    exec 9>"$cache_root/.lock"
    flock 9
    wait_for_other_qt_builds "$cache_root"
    if [ "$(qt_for_windows complete)" = TRUE ]; then
        echo "build-windows: Qt for Windows from the cache, built meanwhile: $prefix"
        exec 9>&-
        return
    fi
    if [ -e "$prefix" ]; then
        echo "build-windows: the cache at $prefix is incomplete; building it again"
        rm -rf "$prefix"
    fi
    require_free_space "$cache_root" 8

    local work=$cache_root/work-$$
    rm -rf "$work"
    mkdir -p "$work/src" "$work/base"
    # Expanded now: the trap runs after this function's locals are gone.
    trap "rm -rf '$work'" EXIT
    local started=$SECONDS
    echo "build-windows: building Qt $version for Windows x64 into $prefix (once per machine)"
    (cd "$work/src" && apt-get source -qq "qt6-base=$version" >/dev/null) ||
        fail "could not fetch the source of qt6-base $version: is there a deb-src entry (scripts/setup.sh --windows adds one) and is Debian's archive reachable? ('apt-get source qt6-base' shows the error)"
    local base_src
    base_src=$(find "$work/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
    [ -n "$base_src" ] || fail "the fetched source has no qt6-base folder"

    # Qt remembers the toolchain it was configured with and chains it for every project built on
    # it, so the prefix keeps its own copy: it must not depend on where this clone lies.
    local flags
    mapfile -t flags < <(qt_for_windows configure-flags)
    mkdir -p "$prefix"
    cp cmake/toolchains/mingw-w64-x86_64.cmake "$prefix/mingw-w64-x86_64.cmake"
    (cd "$work/base" && "$base_src/configure" -prefix "$prefix" "${flags[@]}" -- \
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) \
        >"$work/configure.log" 2>&1 || { tail -40 "$work/configure.log"; fail "configuring qtbase failed"; }
    cmake --build "$work/base" --parallel "$(nproc)" >"$work/build.log" 2>&1 ||
        { tail -40 "$work/build.log"; fail "building qtbase failed (log above)"; }
    cmake --install "$work/base" >/dev/null

    # Written last: a prefix without it (an interrupted build, a full disk) is built again.
    echo "built in $((SECONDS - started)) s from qtbase $version" >"$prefix/$(qt_for_windows marker)"
    rm -rf "$work"
    trap - EXIT
    exec 9>&-
    echo "build-windows: Qt for Windows built in $((SECONDS - started)) s ($(du -sh "$prefix" | cut -f1))"
}

build_qt
if [ "$qt_only" -eq 1 ]; then
    exit 0
fi

# --- the application, its tests and its packages: the windows presets ---------------------------

cmake --preset windows >/dev/null
cmake --build --preset windows --parallel "$(nproc)"

# CPack writes the zip and the installer into a folder of their own; dist/ gets them only when
# both are whole, under the names CPack gave them.
make_packages() {
    local packages=build-windows/packages
    rm -rf "$packages"
    require_free_space build-windows 1
    # CPack reads a relative -B against the build tree, not the working folder.
    cpack --preset windows -B "$PWD/$packages" >/dev/null
    local zips=("$packages"/*-windows-x64.zip)
    [ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || fail "CPack wrote no zip, or more than one"
    local name
    name=$(basename "${zips[0]}" .zip)
    [ -f "$packages/$name-setup.exe" ] || fail "CPack wrote no $name-setup.exe"
    cmake -E tar tf "$packages/$name.zip" >/dev/null || fail "the zip does not read back"

    mkdir -p dist
    mv "$packages/$name.zip" "dist/$name.zip.partial"
    mv "$packages/$name-setup.exe" "dist/$name-setup.exe.partial"
    mv "dist/$name.zip.partial" "dist/$name.zip"
    mv "dist/$name-setup.exe.partial" "dist/$name-setup.exe"
    echo "build-windows: dist/$name.zip ($(du -h "dist/$name.zip" | cut -f1)), dist/$name-setup.exe ($(du -h "dist/$name-setup.exe" | cut -f1))"
    echo "$name" >build-windows/package-name
}

if [ "$package" -eq 1 ]; then
    make_packages
fi
if [ "$run_tests" -eq 1 ]; then
    [ -f build-windows/package-name ] || fail "--test checks the packages: run without --no-package first"
    # The Linux build's start-up is measured beside the Windows build's when there is one.
    linux=()
    if [ -x build/src/file-manager-shell ] && [ -x build/tests/windows/bare-window ]; then
        linux=(build/src/file-manager-shell build/tests/windows/bare-window)
    fi
    tests/windows/run_windows_tests.sh "dist/$(cat build-windows/package-name)" "${linux[@]}"
fi
