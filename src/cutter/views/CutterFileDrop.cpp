/*
 * Answers drags and drops with one shared test for a file among their URLs. A drop is accepted
 * first, and opening its file is left to a zero timer bound to the context.
 */
#include "cutter/views/CutterFileDrop.h"

#include "cutter/model/CutterProjectType.h"
#include "services/pipeline/VelkImporter.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace CutterFileDrop {

namespace {

bool carriesFile(const QMimeData* data)
{
    return data && data->hasUrls() && VelkImporter::containsFileURL(data->urls());
}

} // namespace

void acceptDrag(QDragMoveEvent* event)
{
    if (carriesFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void takeDrop(QDropEvent* event, QObject* context, std::function<void(const QUrl&)> open)
{
    if (!carriesFile(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The URL is copied into the timer's call because the event and its mime data may be gone when
    // it runs.
    const QUrl first = VelkImporter::dropURLs(event->mimeData()->urls()).first();
    QTimer::singleShot(0, context, [first, open = std::move(open)] { open(first); });
}

bool isProjectFile(const QUrl& url)
{
    return QFileInfo(url.path()).suffix().toLower() == CutterProjectType::fileExtension;
}

} // namespace CutterFileDrop
