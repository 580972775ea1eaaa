#!/usr/bin/env bash
# Fails when the program's own code waits where it should be told: a
# blocking queued connection (a thread waiting for another one's event loop)
# or a nested event loop (everything else runs inside it, and whatever called
# it may be gone when it returns):
#   - Qt::BlockingQueuedConnection;
#   - a QEventLoop of its own;
#   - exec() of anything: a dialog, a message box, a menu, a drag, a loop;
#   - the static helpers that run a dialog's loop: QMessageBox::question,
#     warning, information, critical, about and aboutQt, and every
#     Q...Dialog::get...() (QFileDialog::getOpenFileName, QInputDialog::getText,
#     QColorDialog::getColor, QFontDialog::getFont, ...);
#   - processEvents().
# The one loop allowed is the application's own, started once by the
# statement "return app.exec();" in app/ApplicationLaunch.cpp: that exact
# statement in that one file, nothing else there or anywhere.
# Comments and string literals are not looked at. Tests and benchmarks may
# wait as they like; they are not checked.
#
#   scripts/check-event-loops.sh [source folder]     (default: src)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}

main_loop_file=app/ApplicationLaunch.cpp
main_loop_statement='return app.exec();'

# Prints "line<TAB>what" for each wait found in one file. Comments and the
# contents of string and character literals are dropped first.
find_waits() {
  awk -v allowed="$2" -v statement="$main_loop_statement" -f scripts/source-code.awk -f <(cat <<'PROGRAM'
    {
      code = code_of($0, 0)
      if (code ~ /BlockingQueuedConnection/)
        print NR "\ta blocking queued connection"
      if (code ~ /(^|[^A-Za-z0-9_])QEventLoop([^A-Za-z0-9_:]|$)/)
        print NR "\ta local event loop (QEventLoop)"
      if (code ~ /(^|[^A-Za-z0-9_])exec[ \t]*\(/) {
        trimmed = code
        gsub(/^[ \t]+|[ \t]+$/, "", trimmed)
        if (!(allowed && trimmed == statement))
          print NR "\ta nested event loop (exec())"
      }
      if (code ~ /QMessageBox[ \t]*::[ \t]*(question|warning|information|critical|about|aboutQt)[ \t]*\(/)
        print NR "\ta message box run in its own loop (QMessageBox static helper)"
      if (code ~ /Q[A-Za-z]*Dialog[ \t]*::[ \t]*get[A-Za-z]*[ \t]*\(/)
        print NR "\ta dialog run in its own loop (static get...() helper)"
      if (code ~ /(^|[^A-Za-z0-9_])processEvents[ \t]*\(/)
        print NR "\tevents processed while waiting (processEvents())"
    }
PROGRAM
  ) "$1"
}

violations=0
while IFS= read -r -d '' file; do
  own=${file#"$root"/}
  allowed=0
  [ "$own" = "$main_loop_file" ] && allowed=1
  while IFS=$'\t' read -r line_number what; do
    echo "$file:$line_number: $what"
    violations=$((violations + 1))
  done < <(find_waits "$file" "$allowed")
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0 | sort -z)

if [ "$violations" -gt 0 ]; then
  echo "$violations wait(s) for another thread or in a nested event loop"
  exit 1
fi
echo "Event loops: no nested loop, no blocking queued call"
