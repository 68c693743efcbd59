#!/usr/bin/env bash
# Runs one command on a private Xvfb X server (run_on_xcb.sh) inside a private D-Bus session with
# the AT-SPI accessibility bus, where Qt's accessibility bridge turns active as it does under a
# screen reader. Usage: run_with_accessibility_bus.sh <command> [args...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
launcher=/usr/libexec/at-spi-bus-launcher

exec "$here/run_on_xcb.sh" dbus-run-session -- bash -c '
    "$1" --launch-immediately &
    bus=$!
    shift
    status=0
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" || status=$?
    kill "$bus" 2>/dev/null || true
    wait "$bus" 2>/dev/null || true
    exit "$status"
' bash "$launcher" "$@"
