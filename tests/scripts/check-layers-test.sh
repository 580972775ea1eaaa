#!/usr/bin/env bash
# The layer check on small source trees made here, one include each: it must
# fail exactly for the includes that point up (or across, between the tools).
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | line | expected (pass or fail)
cases=(
  'core/A.h|#include "platform/KeyValueStore.h"|pass'
  'core/A.h|#include "services/tools/FFMpegService.h"|fail'
  'platform/A.cpp|#include "core/VelkError.h"|fail'
  'services/media/A.cpp|#include "core/JsonCoding.h"|pass'
  'services/tools/A.h|#include "uikit/VelkAlertVM.h"|fail'
  'uikit/A.h|#include "app/MainWindow.h"|fail'
  'converter/A.h|#include "cutter/model/CutterJob.h"|fail'
  'cutter/views/A.h|#include "cutter/model/CutterJob.h"|pass'
  'cutter/model/A.h|#include "uikit/VelkAlertVM.h"|pass'
  'app/A.cpp|#include "converter/ConvertingViewModel.h"|pass'
  'core/A.cpp|#  include "uikit/Style.h"|fail'
  'core/A.cpp|#include <QWidget>|pass'
  'services/A.cpp|#include "SameFolder.h"|pass'
)

failures=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$c"
  n=$((n + 1))
  tree="$work/$n/src"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#pragma once\n%s\n' "$line" >"$tree/$file"
  if "$check" "$tree" >/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file with '$line': expected $expected, got $got"
    failures=$((failures + 1))
  fi
done

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "check-layers: $n cases as expected"
