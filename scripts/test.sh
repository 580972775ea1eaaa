#!/usr/bin/env bash
# Checks the direction of the layers and that nothing waits in a nested event
# loop, installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each layer includes only the layers below it.
./scripts/check-layers.sh
# Nothing waits in a nested event loop or for another thread's.
./scripts/check-event-loops.sh

./scripts/install-deps.sh
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALYARD_SANITIZE=ON
cmake --build build/sanitize

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# A private sound server when none runs, so the audio engine is tested for real.
source scripts/start-sound-server.sh

jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build/sanitize --output-on-failure --timeout 300 -j "$jobs"
