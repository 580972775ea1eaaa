#!/usr/bin/env bash
# Installs what is missing, builds Halyard and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALYARD_BUILD_TESTS=OFF
cmake --build build/release --target halyard
exec build/release/src/halyard "$@"
