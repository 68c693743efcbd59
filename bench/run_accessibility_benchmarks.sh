#!/bin/sh
# Runs a view's benchmarks with accessibility off and on, on the same kind of private X server:
# off without an accessibility bus, on with one (Xvfb, dbus, at-spi2), where Qt's bridge is active.
# usage: run_accessibility_benchmarks.sh <benchmarks binary> <filter off> <filter on> [options...]
#   bench/run_accessibility_benchmarks.sh build/bench/center/center_benchmarks \
#       'BM_(AddTabAndRebuild|ActivateAndRebuild)/' 'Accessible/'
#   bench/run_accessibility_benchmarks.sh build/bench/workspace/workspace_benchmarks \
#       'BM_(DragStep|AddItem)/10000' 'Accessible/10000'
set -eu
if [ $# -lt 3 ]; then
    sed -n '2,8p' "$0"
    exit 2
fi
binary=$(realpath "$1")
filter_off=$2
filter_on=$3
shift 3
launcher=/usr/libexec/at-spi-bus-launcher

echo "== accessibility off"
xvfb-run -a env QT_QPA_PLATFORM=xcb "$binary" --benchmark_filter="$filter_off" "$@"

echo "== accessibility on"
xvfb-run -a dbus-run-session -- sh -c '
    "$1" --launch-immediately &
    bus=$!
    binary=$2
    filter=$3
    shift 3
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$binary" \
        --benchmark_filter="$filter" "$@"
    status=$?
    kill "$bus"
    exit $status
' sh "$launcher" "$binary" "$filter_on" "$@"
