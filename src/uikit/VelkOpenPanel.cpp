#include "uikit/VelkOpenPanel.h"

#include "platform/BookmarkService.h"
#include "uikit/FilePanelService.h"

namespace {

void pick(QWidget* parent, const FilePanelService::OpenRequest& request, VelkOpenPanel::Answer answer)
{
    FilePanelService::standard().open(parent, request, [answer = std::move(answer)](std::optional<QUrl> url) {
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
    FilePanelService::OpenRequest request;
    request.title = title;
    request.prompt = prompt;
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.canCreateDirectories = true;
    pick(parent, request, std::move(answer));
}

void selectFile(QWidget* parent, const QString& title, const QString& prompt,
                const std::optional<QStringList>& allowedTypes, Answer answer)
{
    FilePanelService::OpenRequest request;
    request.title = title;
    request.prompt = prompt;
    request.canChooseFiles = true;
    request.canChooseDirectories = false;
    request.canCreateDirectories = false;
    request.allowedTypes = allowedTypes;
    pick(parent, request, std::move(answer));
}

} // namespace VelkOpenPanel
