#!/usr/bin/env bash
# Installs what is missing, builds and opens the application. Without a display it starts the
# application under Xvfb instead and writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# The application alone: the tests and benchmarks of the same tree are scripts/test.sh's to build.
scripts/build.sh build --target file-manager-shell

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/src/file-manager-shell
fi

shot="$PWD/screenshots/file-manager-shell.png"
mkdir -p "$(dirname "$shot")"
echo "run: no display found; starting the application under Xvfb for a screenshot instead"
xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
    build/src/file-manager-shell & app=$!
    sleep 3
    import -window root "$0"
    kill "$app"
' "$shot"
echo "run: screenshot written to $shot"
