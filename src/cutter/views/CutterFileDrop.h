#pragma once

#include <QUrl>

#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QObject;

// How the cutter's screens take dropped files: a drag that carries a file of
// this machine is welcome (without any highlight), anything else (plain
// text, web addresses) is not. Of a drop only the first file counts, and it
// is handled on the next turn of the event loop, after the drop has been
// answered.
namespace CutterFileDrop {

// For dragEnterEvent and dragMoveEvent: accepts the drag when it carries a
// file, else ignores it.
void acceptDrag(QDragMoveEvent* event);

// For dropEvent: refuses a drop without a file; otherwise accepts it and,
// once control is back in the event loop and while `context` lives, hands
// its first file to `open`.
void takeDrop(QDropEvent* event, QObject* context, std::function<void(const QUrl&)> open);

// Whether a file is a cutter project: its extension, in lower case, is the
// project files' ("vlkcut"), so "Take.VLKCUT" is one too.
bool isProjectFile(const QUrl& url);

} // namespace CutterFileDrop
