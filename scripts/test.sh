#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in three legs, each a preset of
# CMakePresets.json: the normal build (warnings as errors), the AddressSanitizer +
# UndefinedBehaviorSanitizer build, and the Windows x64 build with its suites, zip and installer
# under Wine (after Qt for Windows, which a new machine builds first). What CI runs.
# At the end, whether the run passed or not, each leg's time is printed beside CI's budget for
# the whole run, so a leg that grows is seen before the run is over it.
# With --quick: only the normal build's unit and widget suites (the quick test preset: CTest
# labels `unit` and `widget`, without `slow`), for the loop of editing and testing.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--quick" ]; then
    scripts/setup.sh
    scripts/build.sh build
    exec ctest --preset quick --parallel "$(nproc)"
fi

scripts/setup.sh --windows

# CI's limit for this whole script on a fresh machine.
budget_minutes=90
run_started=$SECONDS
leg_names=()
leg_seconds=()
current_leg=""
current_started=0

leg() {
    current_leg=$1
    shift
    echo "== $current_leg =="
    current_started=$SECONDS
    "$@"
    leg_names+=("$current_leg")
    leg_seconds+=($((SECONDS - current_started)))
    current_leg=""
}

report_times() {
    local status=$?
    local total=$((SECONDS - run_started)) i
    echo "== time per leg =="
    for i in "${!leg_names[@]}"; do
        printf '  %-20s %6d s\n' "${leg_names[$i]}" "${leg_seconds[$i]}"
    done
    if [ -n "$current_leg" ]; then
        printf '  %-20s %6d s  (stopped here)\n' "$current_leg" $((SECONDS - current_started))
    fi
    printf '  %-20s %6d s  (%d of CI'"'"'s %d minutes)\n' "whole run" "$total" \
        $(((total + 59) / 60)) "$budget_minutes"
    if [ "$total" -gt $((budget_minutes * 60)) ]; then
        echo "test: the run took longer than CI's $budget_minutes minutes" >&2
    fi
    exit "$status"
}
trap report_times EXIT

normal_build() {
    scripts/build.sh build
    ctest --preset normal
}

sanitizer_build() {
    cmake --preset sanitizer >/dev/null
    cmake --build --preset sanitizer --parallel "$(nproc)"
    ctest --preset sanitizer
}

leg "normal build" normal_build
leg "sanitizer build" sanitizer_build
leg "Qt for Windows" scripts/build-windows.sh --qt-only
leg "Windows leg" scripts/build-windows.sh --test
