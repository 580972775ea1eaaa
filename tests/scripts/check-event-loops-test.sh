#!/usr/bin/env bash
# The check for waits and nested event loops on small source trees made
# here, one piece of code each: every form of waiting must fail it, the
# application's one main loop and code that only looks alike must pass.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-event-loops.sh"
source "$(dirname "$0")/check-cases.sh"

# file | code ("\n" starts a new line) | expected (pass or fail)
cases=(
  'core/A.cpp|QMetaObject::invokeMethod(receiver, call, Qt::BlockingQueuedConnection);|fail'
  'platform/A.h|connect(a, &A::done, b, &B::take, Qt::BlockingQueuedConnection);|fail'
  'uikit/A.cpp|QEventLoop loop;|fail'
  'uikit/A.cpp|auto* loop = new QEventLoop(this);|fail'
  'uikit/A.cpp|loop.exec();|fail'
  'uikit/A.cpp|dialog.exec();|fail'
  'uikit/A.cpp|if (dialog->exec() == QDialog::Accepted) {|fail'
  'uikit/A.cpp|const int result = QDialog::exec();|fail'
  'app/A.cpp|const int button = box.exec ();|fail'
  'uikit/A.cpp|menu->exec(QCursor::pos());|fail'
  'uikit/A.cpp|return exec();|fail'
  'uikit/A.cpp|drag->exec(Qt::CopyAction);|fail'
  'app/A.cpp|QMessageBox::question(this, title, text);|fail'
  'app/A.cpp|QMessageBox::warning(this, title, text);|fail'
  'app/A.cpp|QMessageBox::information(this, title, text);|fail'
  'app/A.cpp|QMessageBox::critical(this, title, text);|fail'
  'app/A.cpp|QMessageBox::about(this, title, text);|fail'
  'uikit/A.cpp|const QString path = QFileDialog::getOpenFileName(this);|fail'
  'uikit/A.cpp|const QString path = QFileDialog::getSaveFileName(this);|fail'
  'uikit/A.cpp|const QString folder = QFileDialog::getExistingDirectory(this);|fail'
  'uikit/A.cpp|const QString name = QInputDialog::getText(this, title, label);|fail'
  'uikit/A.cpp|const QColor colour = QColorDialog::getColor(Qt::red);|fail'
  'core/A.cpp|QCoreApplication::processEvents();|fail'
  'core/A.cpp|qApp->processEvents(QEventLoop::AllEvents, 50);|fail'
  'uikit/A.cpp|/* a comment */ loop.exec();|fail'
  'uikit/A.cpp|const char* name = "x"; loop.exec();|fail'
  # The application's own loop, where and as it is started, and only there.
  'app/ApplicationLaunch.cpp|    return app.exec();|pass'
  'app/Other.cpp|    return app.exec();|fail'
  'app/ApplicationLaunch.cpp|    box.exec();|fail'
  'app/ApplicationLaunch.cpp|    return QApplication::exec();|fail'
  'app/ApplicationLaunch.cpp|    const int status = app.exec();|fail'
  # What only looks alike.
  'uikit/A.cpp|dialog->open();|pass'
  'uikit/A.cpp|command->execute();|pass'
  'uikit/A.cpp|::execvp(program, arguments);|pass'
  'uikit/A.cpp|// box.exec() would nest a loop|pass'
  'uikit/A.cpp|/* a comment\n   loop.exec(); */|pass'
  'uikit/A.cpp|label->setText("call exec() or QEventLoop here");|pass'
  'uikit/A.cpp|label->setText("say \"exec()\" twice");|pass'
  'uikit/A.cpp|QMessageBox box(QMessageBox::Warning, title, text);|pass'
  'uikit/A.cpp|box->setIcon(QMessageBox::Question);|pass'
  'core/A.cpp|connect(a, &A::done, b, &B::take, Qt::QueuedConnection);|pass'
  'core/A.cpp|const auto flags = QEventLoop::ExcludeUserInputEvents;|pass'
  'uikit/A.cpp|dialog->setOption(QFileDialog::DontConfirmOverwrite);|pass'
)

for c in "${cases[@]}"; do
  IFS='|' read -r file code expected <<<"$c"
  check_case "$check" "$file" "$code" "$expected"
done

# A finding names the file and the line.
tree="$case_work/where/src"
mkdir -p "$tree/uikit"
printf '#pragma once\n\nvoid f() { box.exec(); }\n' >"$tree/uikit/Where.cpp"
findings=$("$check" "$tree" || true)
if [[ $findings != *"uikit/Where.cpp:3: "* ]]; then
  echo "FAIL: a finding does not name its file and line"
  case_failures=$((case_failures + 1))
fi

if [ "$case_failures" -gt 0 ]; then
  exit 1
fi
echo "check-event-loops: $case_count cases as expected"
