#!/usr/bin/env bash
# Installs what is missing, builds Halyard and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/configure-release.sh
cmake --build build/release --target halyard
exec build/release/src/halyard "$@"
