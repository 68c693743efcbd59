#!/usr/bin/env bash
# Runs one command as a client of a private headless Weston compositor with Qt's wayland
# platform. Usage: run_on_wayland.sh <command> [args...]
set -euo pipefail

# libxkbcommon-x11 hands strndup() names that are not NUL-terminated, which is allowed but which
# AddressSanitizer's strict string checks report; the sanitizer build keeps every other check.
# In the sanitizer build, no hardware buffer integration: Mesa's EGL, which the default one
# loads, keeps a block from its one-time set-up and is unloaded at exit, so LeakSanitizer reports
# it with no module to name or suppress. Widgets draw into shared memory either way.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
    export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
fi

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
