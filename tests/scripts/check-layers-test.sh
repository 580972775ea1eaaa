#!/usr/bin/env bash
# The layer check on small source trees made here, one include each: it must
# fail exactly for the includes that point up (or across, between the tools).
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
source "$(dirname "$0")/check-cases.sh"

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

for c in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$c"
  check_case "$check" "$file" "$line" "$expected"
done

if [ "$case_failures" -gt 0 ]; then
  exit 1
fi
echo "check-layers: $case_count cases as expected"
