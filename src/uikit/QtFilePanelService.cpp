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

// Shows the dialog and answers once: with the selected URLs when the user
// confirmed, else with none. The dialog deletes itself when it closes.
void runForAll(QFileDialog* dialog, QWidget* parent, FilePanelService::FilesAnswer answer)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto pending = std::make_shared<FilePanelService::FilesAnswer>(std::move(answer));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, pending](int result) {
        if (!*pending)
            return;
        const FilePanelService::FilesAnswer reply = std::exchange(*pending, nullptr);
        reply(result == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>{});
    });
    if (parent)
        dialog->open();
    else
        dialog->show();
}

// The same with the first selected URL only.
void run(QFileDialog* dialog, QWidget* parent, FilePanelService::Answer answer)
{
    runForAll(dialog, parent, [answer = std::move(answer)](const QList<QUrl>& urls) {
        answer(urls.isEmpty() ? std::nullopt : std::optional<QUrl>(urls.first()));
    });
}

// An open panel for the request; several files when `multiple`.
QFileDialog* openDialog(QWidget* parent, const FilePanelService::OpenRequest& request, bool multiple)
{
    auto* dialog = new QFileDialog(parent, request.title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, request.prompt.isEmpty() ? tr("Open") : request.prompt);
    if (request.canChooseDirectories && !request.canChooseFiles) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    dialog->setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    if (request.allowedTypes && request.canChooseFiles)
        dialog->setNameFilters(QtFilePanelService::nameFilters(*request.allowedTypes));
    return dialog;
}

} // namespace

void QtFilePanelService::open(QWidget* parent, const OpenRequest& request, Answer answer)
{
    run(openDialog(parent, request, false), parent, std::move(answer));
}

void QtFilePanelService::openFiles(QWidget* parent, const OpenRequest& request, FilesAnswer answer)
{
    runForAll(openDialog(parent, request, true), parent, std::move(answer));
}

void QtFilePanelService::save(QWidget* parent, const SaveRequest& request, Answer answer)
{
    auto* dialog = new QFileDialog(parent, request.title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The extension is added to the answer, not as the dialog's default
    // suffix: Qt adds that only to a name without any dot, so "a.b copy"
    // would be written without it.
    if (!request.allowedTypes.isEmpty())
        dialog->setNameFilters(nameFilters(request.allowedTypes));
    // After the filters: setting them takes whatever follows a name's last
    // dot for an extension and replaces it ("a.b copy" would show as
    // "a.vlkcut").
    if (request.directory)
        dialog->setDirectory(request.directory->toLocalFile());
    dialog->selectFile(request.suggestedName);
    // The question about replacing a file is asked here, once the name has
    // its extension: a desktop's own dialog may have checked only the name as
    // typed, before the extension was added, and so missed the file it
    // replaces.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const QPointer<QWidget> window(parent);
    const bool modal = parent != nullptr;
    run(dialog, parent, [this, window, modal, request, answer = std::move(answer)](std::optional<QUrl> chosen) {
        if (modal && !window)
            return; // the window went away: nobody to answer
        const std::optional<QUrl> url =
            chosen ? std::optional<QUrl>(withAllowedExtension(*chosen, request.allowedTypes)) : std::nullopt;
        if (!url || !QFileInfo::exists(url->toLocalFile())) {
            answer(url);
            return;
        }
        askToReplace(window, *url, [this, window, request, answer, file = *url](bool replace) {
            if (replace) {
                answer(file);
                return;
            }
            // Back to the panel, in the same folder with the same name.
            SaveRequest again = request;
            again.suggestedName = file.toLocalFile();
            save(window, again, answer);
        });
    });
}

void QtFilePanelService::askToReplace(QWidget* parent, const QUrl& url, std::function<void(bool)> replace)
{
    const QString asked = tr("\u201c%1\u201d already exists. Do you want to replace it?").arg(url.fileName());
    // Titled with what it asks about, as the sheets are, not with the program's
    // name; the whole question would be cut short in the title bar.
    auto* question = new QMessageBox(QMessageBox::Warning, tr("Replace File"), asked, QMessageBox::NoButton, parent);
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
