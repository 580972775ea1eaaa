#!/usr/bin/env bash
# Installs what is missing, builds an optimised Halyard with its benchmarks and
# runs them one after another. Name benchmarks to run only those, for example
#   ./scripts/bench.sh halyard_bench_conversion
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/configure-release.sh -DHALYARD_BUILD_BENCHMARKS=ON
cmake --build build/release

# A private sound server when none runs, so the preview benchmark has a device.
source scripts/start-sound-server.sh

if [ $# -gt 0 ]; then
  benches=("$@")
else
  mapfile -t benches < <(find build/release/bench -maxdepth 1 -type f -executable -name 'halyard_bench_*' -printf '%f\n' | sort)
fi
for b in "${benches[@]}"; do
  echo "== $b"
  "build/release/bench/$b"
done
