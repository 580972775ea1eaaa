#!/usr/bin/env bash
# Configures the optimised build in build/release: the one the run command
# starts, whose tests the test command runs as well, and whose benchmarks the
# bench command runs. One configuration for all three, so that what is tested
# is what a user runs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
