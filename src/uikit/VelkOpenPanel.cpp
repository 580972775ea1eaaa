/*
 * Turns a folder or file pick into a request for the panel service. Both public functions fill the
 * request through oneItem() and hand it to pick(), which opens the panel and passes the outcome to
 * the caller's answer.
 */
#include "uikit/VelkOpenPanel.h"

#include "platform/BookmarkService.h"
#include "uikit/FilePanelService.h"

namespace {

// One item: a folder (that may be made in the panel) or a file.
FilePanelService::OpenRequest oneItem(const QString& title, const QString& prompt, bool folder)
{
    FilePanelService::OpenRequest request;
    request.title = title;
    request.prompt = prompt;
    // Files and folders exclude each other, so the one flag settles all three permissions.
    request.canChooseFiles = !folder;
    request.canChooseDirectories = folder;
    request.canCreateDirectories = folder;
    return request;
}

void pick(QWidget* parent, const FilePanelService::OpenRequest& request, VelkOpenPanel::Answer answer)
{
    FilePanelService::standard().open(parent, request, [answer = std::move(answer)](std::optional<QUrl> url) {
        // The URL is tested first, as it may be dereferenced only when there is one. The caller
        // can't tell a refusal from a cancelled panel.
        if (url && BookmarkService::standard().startAccessing(*url))
            answer(url);
        else
            answer(std::nullopt);
    });
}

} // namespace

namespace VelkOpenPanel {

void selectFolder(QWidget* parent, const QString& title, const QString& prompt, Answer answer)
{
    pick(parent, oneItem(title, prompt, true), std::move(answer));
}

void selectFile(QWidget* parent, const QString& title, const QString& prompt,
                const std::optional<QStringList>& allowedTypes, Answer answer)
{
    FilePanelService::OpenRequest request = oneItem(title, prompt, false);
    request.allowedTypes = allowedTypes;
    pick(parent, request, std::move(answer));
}

} // namespace VelkOpenPanel
