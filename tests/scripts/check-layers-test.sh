#!/usr/bin/env bash
# The layer check on small source trees made here, one include each: it must
# fail exactly for the includes that point up (or across, between the tools
# or between folders of one layer), whatever form the include is written in.
# Then the real tree passes, and wrong includes planted in a copy of it fail.
set -euo pipefail
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$source_root/scripts/check-layers.sh"
source "$(dirname "$0")/check-cases.sh"

# file | code ("\n" starts a new line) | expected (pass or fail) | other files in the tree
cases=(
  # The layers.
  'core/A.h|#include "platform/KeyValueStore.h"|pass'
  'core/A.h|#include "services/tools/FFMpegService.h"|fail'
  'platform/A.cpp|#include "core/VelkError.h"|fail'
  'services/media/A.cpp|#include "core/JsonCoding.h"|pass'
  'services/tools/A.h|#include "uikit/VelkAlertVM.h"|fail'
  'uikit/A.h|#include "app/MainWindow.h"|fail'
  'converter/A.h|#include "cutter/model/CutterJob.h"|fail'
  'cutter/views/A.h|#include "converter/ConvertingViewModel.h"|fail'
  'cutter/model/A.h|#include "uikit/VelkAlertVM.h"|pass'
  'app/A.cpp|#include "converter/ConvertingViewModel.h"|pass'
  'app/A.cpp|#include "platform/audio/AudioEngine.h"|pass'
  'core/A.cpp|#include <QWidget>|pass'
  'platform/library/A.cpp|#include <taglib/fileref.h>|pass'
  'services/media/A.cpp|#include "SameFolder.h"|pass|services/media/SameFolder.h'
  'services/media/A.cpp|#include "NotInTheTree.h"|pass'
  # The folders inside a layer.
  'cutter/views/A.h|#include "cutter/model/CutterJob.h"|pass'
  'cutter/model/A.h|#include "cutter/views/CutterView.h"|fail'
  'platform/audio/A.h|#include "platform/KeyValueStore.h"|pass'
  'platform/A.h|#include "platform/audio/AudioEngine.h"|fail'
  'platform/A.h|#include "platform/library/MusicLibrary.h"|fail'
  'platform/library/A.h|#include "platform/audio/AudioEngine.h"|fail'
  'platform/audio/A.h|#include "platform/library/MusicLibrary.h"|fail'
  'platform/audio/decoding/A.h|#include "platform/audio/AudioRingBuffer.h"|pass'
  'platform/audio/A.h|#include "platform/audio/decoding/AudioSourceFile.h"|fail'
  'services/tools/A.h|#include "services/media/OutputFormat.h"|pass'
  'services/media/A.h|#include "services/tools/FFMpegService.h"|fail'
  'services/devices/A.h|#include "services/tools/FFMpegService.h"|pass'
  'services/tools/A.h|#include "services/pipeline/VelkImporter.h"|fail'
  'services/pipeline/A.h|#include "services/documents/RecentFiles.h"|fail'
  'services/documents/A.h|#include "services/devices/AudioRecorder.h"|fail'
  'uikit/library/A.h|#include "uikit/VelkAlertVM.h"|pass'
  'uikit/A.h|#include "uikit/library/MusicBrowser.h"|fail'
  # Angle brackets.
  'core/A.cpp|#include <app/MainWindow.h>|fail'
  'cutter/model/A.h|#include <cutter/views/CutterView.h>|fail'
  'app/A.cpp|#include <core/VelkError.h>|pass'
  # Paths relative to the including file.
  'core/A.cpp|#include "../app/MainWindow.h"|fail'
  'core/A.cpp|#include "./../uikit/Style.h"|fail'
  'cutter/model/A.h|#include "../views/CutterView.h"|fail'
  'cutter/views/A.h|#include "../model/CutterJob.h"|pass'
  'services/pipeline/A.h|#include "../tools/FFMpegService.h"|pass'
  'platform/A.h|#include "audio/AudioEngine.h"|fail|platform/audio/AudioEngine.h'
  'platform/A.h|#include "audio/AudioEngine.h"|pass'
  'services/media/A.cpp|#include "../../../tests/support/Fake.h"|fail'
  'core/A.cpp|#include <../src/app/MainWindow.h>|fail'
  # Other ways of writing the directive.
  'core/A.cpp|#  include "uikit/Style.h"|fail'
  'core/A.cpp|#include"uikit/Style.h"|fail'
  'core/A.cpp|	#	include	<uikit/Style.h>|fail'
  'core/A.cpp|# /* a comment */ include "uikit/Style.h" // and one more|fail'
  'core/A.cpp|%:include "uikit/Style.h"|fail'
  'core/A.cpp|#include_next <uikit/Style.h>|fail'
  'core/A.cpp|#import "uikit/Style.h"|fail'
  'core/A.cpp|#include \\n"uikit/Style.h"|fail'
  'core/A.cpp|// #include "uikit/Style.h"|pass'
  'core/A.cpp|/*\n#include "uikit/Style.h"\n*/|pass'
  'core/A.cpp|const char* text = "/*";\n#include "uikit/Style.h"|fail'
  'core/A.cpp|const int many = 1'"'"'000;\n/*\n#include "uikit/Style.h"\n*/|pass'
  # Through a macro.
  'core/A.cpp|#define HEADER "uikit/Style.h"\n#include HEADER|fail'
  'core/A.cpp|#define HEADER <core/VelkError.h>\n#include HEADER|pass'
  'core/A.cpp|#include HEADER|fail|'
  'core/A.cpp|#define HEADER OTHER_HEADER\n#define OTHER_HEADER "../app/MainWindow.h"\n#include HEADER|fail'
  'core/A.cpp|#define HEADER(name) #name\n#include HEADER(core/VelkError.h)|fail'
  # A folder with no place among the layers.
  'tools/A.cpp|#include "core/VelkError.h"|fail'
  'services/A.cpp|#include "core/VelkError.h"|fail'
)

for c in "${cases[@]}"; do
  IFS='|' read -r file line expected others <<<"$c"
  # shellcheck disable=SC2086 # the other files are separated by spaces
  check_case "$check" "$file" "$line" "$expected" $others
done

# The real tree passes.
if ! "$check" "$source_root/src" >/dev/null; then
  echo "FAIL: the source tree does not pass:"
  "$check" "$source_root/src" || true
  case_failures=$((case_failures + 1))
fi

# Wrong includes planted one at a time in a copy of the real tree, where the
# files they name are there: each must fail it.
copy="$case_work/copy/src"
mkdir -p "$(dirname "$copy")"
cp -R "$source_root/src" "$copy"
# file | include planted at its end
planted=(
  'core/VelkError.h|#include <uikit/VelkStyle.h>'
  'core/VelkError.h|#include "../app/MainWindow.h"'
  'core/VelkError.h|#define LAYER_HEADER "app/MainWindow.h"\n#include LAYER_HEADER'
  'cutter/model/CutterJob.h|#include "cutter/views/CommitField.h"'
  'cutter/model/CutterJob.h|#include "../views/CommitField.h"'
  'platform/KeyValueStore.h|#include "audio/AudioEngine.h"'
  'services/media/VelkMediaInfo.h|#include "services/tools/FFMpegService.h"'
)
for p in "${planted[@]}"; do
  IFS='|' read -r file line <<<"$p"
  case_count=$((case_count + 1))
  cp "$copy/$file" "$case_work/kept"
  printf '%s\n' "${line//\\n/$'\n'}" >>"$copy/$file"
  if "$check" "$copy" >/dev/null; then
    echo "FAIL: $line planted in $file passes"
    case_failures=$((case_failures + 1))
  fi
  cp "$case_work/kept" "$copy/$file"
done

if [ "$case_failures" -gt 0 ]; then
  exit 1
fi
echo "check-layers: $case_count cases as expected"
