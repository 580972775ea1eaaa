/*
 * Opens file panels limited to the extensions of the supported audio types and passes what was
 * picked to a callback. The panels answer through callbacks, and the parent may be gone by then,
 * so both hold it in a QPointer and drop the answer if it is.
 */
#include "uikit/AudioFilePicker.h"

#include "platform/BookmarkService.h"
#include "services/tools/FFMpegService.h"
#include "uikit/FilePanelService.h"
#include "uikit/VelkOpenPanel.h"

#include <QCoreApplication>
#include <QMimeType>
#include <QTimer>
#include <QWidget>

namespace AudioFilePicker {

void choose(QWidget* parent, std::function<void(const QList<QUrl>&)> onChosen)
{
    FilePanelService::OpenRequest request;
    request.allowedTypes = audioExtensions();
    const QPointer<QWidget> guard(parent);
    FilePanelService::standard().openFiles(
        parent ? parent->window() : nullptr, request, [guard, onChosen = std::move(onChosen)](QList<QUrl> urls) {
            if (urls.isEmpty() || !guard)
                return;
            // The parent is the timer's context, so if it is destroyed before the next turn, the
            // call is dropped. The files and the callback are captured by value because the
            // panel's callback may have returned by then.
            QTimer::singleShot(0, guard.data(), [urls, onChosen] {
                const QList<QUrl> kept = accessibleURLs(urls);
                if (!kept.isEmpty())
                    onChosen(kept);
            });
        });
}

void chooseOne(QWidget* parent, std::function<void(const QUrl&)> onChosen)
{
    const QPointer<QWidget> guard(parent);
    VelkOpenPanel::selectFile(parent ? parent->window() : nullptr, QCoreApplication::translate("AudioFilePicker", "Open"),
                              QCoreApplication::translate("AudioFilePicker", "Open"), audioExtensions(),
                              [guard, onChosen = std::move(onChosen)](std::optional<QUrl> url) {
                                  if (url && guard)
                                      onChosen(*url);
                              });
}

QStringList audioExtensions()
{
    QStringList extensions;
    for (const QMimeType& type : FFMpegService::supportAudioTypes()) {
        for (const QString& suffix : type.suffixes()) {
            // Types may share a suffix; the first one met keeps its place in the list.
            if (!extensions.contains(suffix))
                extensions.append(suffix);
        }
    }
    return extensions;
}

QList<QUrl> accessibleURLs(const QList<QUrl>& urls)
{
    QList<QUrl> kept;
    for (const QUrl& url : urls) {
        // A file listed twice is started twice and kept twice. The accesses started here are not
        // ended here.
        if (BookmarkService::standard().startAccessing(url))
            kept.append(url);
    }
    return kept;
}

} // namespace AudioFilePicker
