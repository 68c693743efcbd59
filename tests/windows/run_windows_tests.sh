#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: every QtTest suite of the windows preset's build tree
# through CTest (each program under tests/windows/run_under_wine.sh, the toolchain's emulator),
# then the deployment itself, the zip and the installer, in new Wine prefixes
# (check_deployment.py), and the unpacked zip's window at 100 to 200 % and on desktops of the
# sizes people use, in the suites' prefix (check_scaling.py, check_window_fit.py), then Japanese
# typed into the zip's program through fcitx5 and IBus (tst_japanese_input_wine.py; its cases are
# skipped, naming the packages, where they are missing).
# Usage: run_windows_tests.sh <dist/file-manager-shell-VERSION-windows-x64>
#                             [linux-binary linux-bare-window]
# With the Linux build's application and bare window, the start-up is measured on X11 too.
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=$PWD/build-windows
dist_base=$1
linux_binary=${2:-}
linux_bare_window=${3:-}

# One X server and one Wine prefix, booted once, serve every suite: a suite's own start then
# costs about a second instead of a prefix's boot.
display_fd=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_fd" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; WINEPREFIX="$build_dir/wine-prefix" wineserver -k 2>/dev/null || true; rm -f "$display_fd"' EXIT
for _ in $(seq 100); do
    [ -s "$display_fd" ] && break
    sleep 0.1
done
export DISPLAY=:$(head -1 "$display_fd")

export WINEPREFIX=$build_dir/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
started=$SECONDS
wineboot -i >/dev/null 2>&1 || { echo "run_windows_tests: Wine could not boot a prefix at $WINEPREFIX" >&2; exit 1; }
echo "run_windows_tests: Wine prefix ready in $((SECONDS - started)) s"
unset WINEPREFIX

# Each suite's own platform comes from CTest (the widget suites' offscreen); one set for the whole
# run, as the Linux test presets set it, would reach the suites without a GUI too.
unset QT_QPA_PLATFORM
started=$SECONDS
ctest --preset windows
echo "run_windows_tests: the suites under Wine took $((SECONDS - started)) s"

linux=()
if [ -n "$linux_binary" ] && [ -n "$linux_bare_window" ]; then
    linux=(--linux-binary "$linux_binary" --linux-bare-window "$linux_bare_window")
fi
/usr/bin/python3 tests/windows/check_deployment.py "$dist_base" \
    --bare-window "$build_dir/bare-window.exe" "${linux[@]}"

# The zip's program, unpacked once, in the suites' prefix (already booted): each scale and each
# desktop costs a start of the Wine server, not a new prefix. Each check prints its own time.
unpacked=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; WINEPREFIX="$build_dir/wine-prefix" wineserver -k 2>/dev/null || true; rm -rf "$display_fd" "$unpacked"' EXIT
cmake -E chdir "$unpacked" cmake -E tar xf "$PWD/$dist_base.zip"
program_dir=$(dirname "$(find "$unpacked" -name file-manager-shell.exe | head -1)")
/usr/bin/python3 tests/windows/check_scaling.py --wine "$program_dir" --prefix "$build_dir/wine-prefix"
/usr/bin/python3 tests/windows/check_window_fit.py --wine "$program_dir" --prefix "$build_dir/wine-prefix"

started=$SECONDS
/usr/bin/python3 tests/windows/tst_japanese_input_wine.py "$dist_base.zip"
echo "run_windows_tests: Japanese input under Wine took $((SECONDS - started)) s"
