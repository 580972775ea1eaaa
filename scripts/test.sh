#!/usr/bin/env bash
# Checks the direction of the layers and that nothing waits in a nested event
# loop, installs what is missing, and runs every test twice: built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and in the optimised build
# that the run command makes, which is the program users run (a fault may show
# in only one of them: the optimiser reorders, the sanitizers hold freed
# memory back).
set -euo pipefail
cd "$(dirname "$0")/.."

# Each layer includes only the layers below it.
./scripts/check-layers.sh
# Nothing waits in a nested event loop or for another thread's.
./scripts/check-event-loops.sh

./scripts/install-deps.sh
# The benchmarks are built in the optimised build, the only one they are run in.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALYARD_SANITIZE=ON -DHALYARD_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize
./scripts/configure-release.sh
cmake --build build/release

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# A private sound server when none runs, so the audio engine is tested for real.
source scripts/start-sound-server.sh

jobs=$(nproc 2>/dev/null || echo 2)
status=0
echo "== Tests with AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build/sanitize --output-on-failure --timeout 300 -j "$jobs" || status=$?
echo "== Tests of the optimised build"
ctest --test-dir build/release --output-on-failure --timeout 300 -j "$jobs" || status=$?
exit "$status"
