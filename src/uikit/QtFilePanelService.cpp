#include "uikit/QtFilePanelService.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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
    // The question about replacing a file is asked here, once the name has
    // its suffix: a desktop's own dialog may have checked only the name as
    // typed, before the suffix was added, and so missed the file it replaces.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const QPointer<QWidget> window(parent);
    const bool modal = parent != nullptr;
    run(dialog, parent, [this, window, modal, request, answer = std::move(answer)](std::optional<QUrl> url) {
        if (modal && !window)
            return; // the window went away: nobody to answer
        if (!url || !QFileInfo::exists(url->toLocalFile())) {
            answer(url);
            return;
        }
        askToReplace(window, *url, [this, window, request, answer, chosen = *url](bool replace) {
            if (replace) {
                answer(chosen);
                return;
            }
            // Back to the panel, in the same folder with the same name.
            SaveRequest again = request;
            again.suggestedName = chosen.toLocalFile();
            save(window, again, answer);
        });
    });
}

void QtFilePanelService::askToReplace(QWidget* parent, const QUrl& url, std::function<void(bool)> replace)
{
    auto* question = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(),
                                     tr("\u201c%1\u201d already exists. Do you want to replace it?").arg(url.fileName()),
                                     QMessageBox::NoButton, parent);
    question->setInformativeText(tr("Replacing it overwrites its contents."));
    question->setTextFormat(Qt::PlainText);
    QPushButton* replaceButton = question->addButton(tr("Replace"), QMessageBox::AcceptRole);
    question->addButton(QMessageBox::Cancel);
    question->setDefaultButton(QMessageBox::Cancel);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(question, &QMessageBox::finished, question, [question, replaceButton, replace = std::move(replace)] {
        replace(question->clickedButton() == replaceButton);
    });
    if (parent)
        question->open();
    else
        question->show();
}

QStringList QtFilePanelService::nameFilters(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return {tr("Files (%1)").arg(patterns.join(QLatin1Char(' ')))};
}
