#include "uikit/QtFilePanelService.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <memory>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("QtFilePanelService", text);
}

// Shows the dialog and answers once: with the selected URL when the user
// confirmed, else with nothing. The dialog deletes itself when it closes.
void run(QFileDialog* dialog, QWidget* parent, FilePanelService::Answer answer)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto pending = std::make_shared<FilePanelService::Answer>(std::move(answer));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, pending](int result) {
        if (!*pending)
            return;
        const FilePanelService::Answer reply = std::exchange(*pending, nullptr);
        const QList<QUrl> urls = dialog->selectedUrls();
        if (result == QDialog::Accepted && !urls.isEmpty())
            reply(urls.first());
        else
            reply(std::nullopt);
    });
    if (parent)
        dialog->open();
    else
        dialog->show();
}

} // namespace

void QtFilePanelService::open(QWidget* parent, const OpenRequest& request, Answer answer)
{
    auto* dialog = new QFileDialog(parent, request.title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, request.prompt.isEmpty() ? tr("Open") : request.prompt);
    if (request.canChooseDirectories && !request.canChooseFiles) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    dialog->setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    if (request.allowedTypes && request.canChooseFiles)
        dialog->setNameFilters(nameFilters(*request.allowedTypes));
    run(dialog, parent, std::move(answer));
}

void QtFilePanelService::save(QWidget* parent, const SaveRequest& request, Answer answer)
{
    auto* dialog = new QFileDialog(parent, request.title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(request.suggestedName);
    if (!request.allowedTypes.isEmpty()) {
        dialog->setNameFilters(nameFilters(request.allowedTypes));
        dialog->setDefaultSuffix(request.allowedTypes.first());
    }
    run(dialog, parent, std::move(answer));
}

QStringList QtFilePanelService::nameFilters(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return {tr("Files (%1)").arg(patterns.join(QLatin1Char(' ')))};
}
