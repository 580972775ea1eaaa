#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// The desktop's open and save panels. A request is answered once, with the
// chosen file or folder, or with nothing when the user cancelled; the answer
// comes after the call has returned, once the user is done. A panel whose
// parent window goes away first closes with it and answers nothing, so an
// answer never reaches a caller that is being torn down.
class FilePanelService
{
public:
    struct OpenRequest
    {
        QString title;
        // The text of the confirm button.
        QString prompt;
        bool canChooseFiles = true;
        bool canChooseDirectories = false;
        bool canCreateDirectories = false;
        // File-name extensions the panel accepts; none means any file.
        std::optional<QStringList> allowedTypes;
    };

    struct SaveRequest
    {
        QString title;
        QString suggestedName;
        // File-name extensions; the first one is added to a name that does
        // not end in one of them (see withAllowedExtension()).
        QStringList allowedTypes;
        // The folder the panel shows first; none leaves it to the panel (the
        // folder it showed last).
        std::optional<QUrl> directory;
    };

    using Answer = std::function<void(std::optional<QUrl>)>;
    // The chosen files in the panel's order; none when the user cancelled.
    using FilesAnswer = std::function<void(QList<QUrl>)>;

    virtual ~FilePanelService() = default;

    // parent: the window the panel is modal to; none shows a free-standing panel.
    virtual void open(QWidget* parent, const OpenRequest& request, Answer answer) = 0;
    virtual void save(QWidget* parent, const SaveRequest& request, Answer answer) = 0;
    // An open panel in which several files may be chosen at once. A service
    // that offers no such panel answers with the one file open() gives.
    virtual void openFiles(QWidget* parent, const OpenRequest& request, FilesAnswer answer);

    // The file chosen in a save panel as it is written: with the first of
    // the allowed extensions added unless its name already ends in "." and
    // one of them, exactly. A name's other dots are part of the name ("a.b
    // copy", "Interview 17.12"), not an extension of their own. No allowed
    // types: the file as chosen.
    static QUrl withAllowedExtension(const QUrl& file, const QStringList& allowedTypes);

    // The service every part of the program uses: Qt's file dialogs until
    // another one is installed (tests install a fake).
    static FilePanelService& standard();
    // Installs a service the caller keeps alive; nullptr restores the default.
    static void setStandard(FilePanelService* service);
};
