#!/usr/bin/env bash
# Runs one command as a client of a private headless Weston compositor with Qt's wayland
# platform. Usage: run_on_wayland.sh <command> [args...]
set -euo pipefail

runtime="$(mktemp -d)"
chmod 700 "$runtime"
weston_pid=""
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT

socket="wayland-fm-$$"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" \
    --width=1600 --height=1000 --idle-time=0 --no-config >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 200); do
    [ -S "$runtime/$socket" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        break
    fi
    sleep 0.05
done
if [ ! -S "$runtime/$socket" ]; then
    echo "run_on_wayland: weston did not start" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi

export XDG_RUNTIME_DIR="$runtime"
export WAYLAND_DISPLAY="$socket"
export QT_QPA_PLATFORM=wayland
unset DISPLAY
"$@"
