#!/usr/bin/env bash
# Soaks the whole window in random input on X11: the monkey over many seeds in the sanitizer
# build, under Xvfb with the xcb platform. Stops at the first failing seed and prints it.
#
#   scripts/soak.sh [seeds] [steps per seed] [first seed]     (default: 40 × 2,500 from seed 100)
set -euo pipefail
cd "$(dirname "$0")/.."

seeds="${1:-40}"
steps="${2:-2500}"
first="${3:-100}"

scripts/setup.sh
# The sanitizer test preset's options (CMakePresets.json), for a run outside CTest.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --preset sanitizer >/dev/null
cmake --build --preset sanitizer --parallel "$(nproc)" --target tst_monkey

monkey=build-asan/tests/presentation/monkey/tst_monkey
started=$(date +%s)
done_steps=0
for ((seed = first; seed < first + seeds; ++seed)); do
    if ! tests/platform/run_on_xcb.sh "$monkey" --seed "$seed" --actions "$steps" >"/tmp/soak-$seed.log" 2>&1; then
        echo "soak: seed $seed FAILED after $done_steps steps in earlier seeds; log: /tmp/soak-$seed.log"
        tail -n 40 "/tmp/soak-$seed.log"
        exit 1
    fi
    rm -f "/tmp/soak-$seed.log"
    done_steps=$((done_steps + steps))
    echo "soak: seed $seed passed ($done_steps steps so far, $(( $(date +%s) - started )) s)"
done
echo "soak: $done_steps steps over $seeds seeds on xcb in the sanitizer build, no fault," \
    "$(( $(date +%s) - started )) s"
