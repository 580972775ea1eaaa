#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// The tools' open panels for audio: files of the types the tools read.
namespace AudioFilePicker {

// Several files at once. Shows the panel over the parent's window. Its answer
// is handled on a later turn of the event loop: the chosen files whose access
// starts, in the panel's order, go to `onChosen` (files refused access are
// left out without a word); a cancelled panel, or one with no file left,
// calls nothing.
void choose(QWidget* parent, std::function<void(const QList<QUrl>&)> onChosen);

// One file. The chosen file goes to `onChosen` once its access has started,
// while the parent lives; a cancelled panel, or a file refused access, calls
// nothing.
void chooseOne(QWidget* parent, std::function<void(const QUrl&)> onChosen);

// The file-name extensions of the accepted types, each once.
QStringList audioExtensions();

// The files whose access starts, in order.
QList<QUrl> accessibleURLs(const QList<QUrl>& urls);

} // namespace AudioFilePicker
