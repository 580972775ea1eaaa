#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

class QWidget;

// Makes a widget of the cutter's screens a drop target for files, the whole
// widget and whatever in it does not take the drag itself: a drag that
// carries a file of this machine is welcome (without any highlight),
// anything else (plain text, web addresses) is not. Of a drop only the first
// file counts; it goes to the open action on the next turn of the event
// loop, after the drop has been answered, while the widget lives.
class CutterFileDropTarget : public QObject
{
    Q_OBJECT

public:
    using OpenAction = std::function<void(const QUrl& file)>;

    // A child of the widget.
    CutterFileDropTarget(QWidget* widget, OpenAction open);

    // Whether a file is a cutter project: its extension, in lower case, is
    // the project files' ("vlkcut"), so "Take.VLKCUT" is one too.
    static bool isProjectFile(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    OpenAction open_;
};
