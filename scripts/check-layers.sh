#!/usr/bin/env bash
# Fails when a layer of the program includes a header of a layer above it.
# Calls go one way only:
#   platform < core < services < uikit < converter, cutter < app
# and the two tools, converter and cutter, do not include each other.
# Tests and benchmarks may include anything; they are not checked.
#
#   scripts/check-layers.sh [source folder]     (default: src)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}

rank_of() {
  case "$1" in
    platform) echo 0 ;;
    core) echo 1 ;;
    services) echo 2 ;;
    uikit) echo 3 ;;
    converter|cutter) echo 4 ;;
    app) echo 5 ;;
    *) echo "" ;;
  esac
}

violations=0
while IFS= read -r -d '' file; do
  own=${file#"$root"/}
  own=${own%%/*}
  own_rank=$(rank_of "$own")
  [ -n "$own_rank" ] || continue
  line_number=0
  while IFS= read -r line; do
    line_number=$((line_number + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^/\"]+)/[^\"]*\" ]] || continue
    included=${BASH_REMATCH[1]}
    included_rank=$(rank_of "$included")
    [ -n "$included_rank" ] || continue
    if [ "$included_rank" -gt "$own_rank" ] || { [ "$included_rank" -eq "$own_rank" ] && [ "$included" != "$own" ]; }; then
      echo "$file:$line_number: $own must not include ${line#*include} ($included is not below it)"
      violations=$((violations + 1))
    fi
  done < "$file"
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0 | sort -z)

if [ "$violations" -gt 0 ]; then
  echo "$violations include(s) against the direction of the layers"
  exit 1
fi
echo "Layers: every include points down"
