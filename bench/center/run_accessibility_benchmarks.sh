#!/bin/sh
# Runs the tab strip's add and activate benchmarks with accessibility off and on, on the same
# private X server: off without an accessibility bus, on with one (Xvfb, dbus, at-spi2).
# usage: run_accessibility_benchmarks.sh [path/to/center_benchmarks] [benchmark options...]
set -eu
binary=${1:-build/bench/center/center_benchmarks}
[ $# -gt 0 ] && shift
binary=$(realpath "$binary")
launcher=/usr/libexec/at-spi-bus-launcher

echo "== accessibility off"
xvfb-run -a env QT_QPA_PLATFORM=xcb "$binary" \
    --benchmark_filter='BM_(AddTabAndRebuild|ActivateAndRebuild)/' "$@"

echo "== accessibility on"
xvfb-run -a dbus-run-session -- sh -c '
    "$1" --launch-immediately &
    bus=$!
    shift
    binary=$1
    shift
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$binary" \
        --benchmark_filter="Accessible/" "$@"
    status=$?
    kill "$bus"
    exit $status
' sh "$launcher" "$binary" "$@"
