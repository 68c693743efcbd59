#!/usr/bin/env bash
# Configures and builds one build tree with the normal preset's settings (CMakePresets.json):
# every target, or only the ones named with --target. Options after the targets override the
# preset's, e.g. -DCMAKE_BUILD_TYPE=Debug.
# Usage: scripts/build.sh <build-dir> [--target <name>]... [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

# Paths relative to the checkout let the compiler cache serve a fresh clone of the same tree (the
# presets set the same for a build through them).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

build_dir="$1"
shift
targets=()
while [ $# -gt 0 ] && [ "$1" = "--target" ]; do
    targets+=(--target "$2")
    shift 2
done
cmake --preset normal -B "$build_dir" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
ln -sf "$build_dir/compile_commands.json" compile_commands.json
