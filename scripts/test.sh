#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: a normal build with
# warnings as errors, and an AddressSanitizer + UndefinedBehaviorSanitizer build.
# With --quick: only the normal build's unit and widget suites (CTest labels `unit` and
# `widget`, without `slow`), for the loop of editing and testing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

if [ "${1:-}" = "--quick" ]; then
    export QT_QPA_PLATFORM=offscreen
    scripts/build.sh build -DFM_WARNINGS_AS_ERRORS=ON
    exec ctest --test-dir build --output-on-failure --timeout 300 -L 'unit|widget' -LE slow \
        --parallel "$(nproc)"
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== normal build =="
scripts/build.sh build -DFM_WARNINGS_AS_ERRORS=ON
ctest --test-dir build --output-on-failure --timeout 600

echo "== sanitizer build (ASan + UBSan) =="
scripts/build.sh build-asan -DFM_WARNINGS_AS_ERRORS=ON -DFM_SANITIZE=ON -DFM_BUILD_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-asan --output-on-failure --timeout 900

echo "== Windows x64 build (MinGW-w64), its suites and its zip and installer under Wine =="
scripts/build-windows.sh --test
