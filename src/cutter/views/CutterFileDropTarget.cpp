/*
 * Answers a widget's drag and drop events from an event filter, so the widget needs no handlers of
 * its own. The filter is a child of the widget and goes with it.
 */
#include "cutter/views/CutterFileDropTarget.h"

#include "cutter/model/CutterProjectType.h"
#include "services/pipeline/VelkImporter.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

namespace {

bool carriesFile(const QMimeData* data)
{
    return data && data->hasUrls() && VelkImporter::containsFileURL(data->urls());
}

} // namespace

CutterFileDropTarget::CutterFileDropTarget(QWidget* widget, OpenAction open)
    : QObject(widget)
    , widget_(widget)
    , open_(std::move(open))
{
    // Without this Qt sends the widget no drag events, and the filter would have nothing to
    // answer.
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool CutterFileDropTarget::isProjectFile(const QUrl& url)
{
    return QFileInfo(url.path()).suffix().toLower() == CutterProjectType::fileExtension;
}

bool CutterFileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_)
        return false;
    switch (event->type()) {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Returning true, even
    // for a refused drag, keeps the event from the widget's own handlers.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (carriesFile(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!carriesFile(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        const QUrl first = VelkImporter::dropURLs(drop->mimeData()->urls()).first();
        // With this object as context, a call still pending when it is destroyed is dropped.
        QTimer::singleShot(0, this, [this, first] {
            if (open_)
                open_(first);
        });
        return true;
    }
    default:
        return false;
    }
}
