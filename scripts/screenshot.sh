#!/usr/bin/env bash
# Renews docs/screenshot.png, the README's picture of the window: builds the application, starts
# it on a private X server with an accessibility bus, opens both sidebars and adds a few items to
# the grid with real pointer input, then captures the screen.
# Usage: scripts/screenshot.sh [executable] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."

executable="${1:-}"
output="$(realpath -m "${2:-docs/screenshot.png}")"
if [ -z "$executable" ]; then
    scripts/setup.sh
    scripts/build.sh build --target file-manager-shell
    executable=build/src/file-manager-shell
fi
executable="$(realpath "$executable")"
mkdir -p "$(dirname "$output")"

# screenshot.py makes the window as large as this screen, so the picture is the window alone.
# dbus-run-session inside xvfb-run, so the accessibility bus it starts knows the display.
xvfb-run -a -s "-screen 0 1600x1000x24" \
    dbus-run-session -- /usr/bin/python3 scripts/screenshot.py "$executable" "$output"
echo "screenshot: $output"
