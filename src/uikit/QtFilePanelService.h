#pragma once

#include "uikit/FilePanelService.h"

#include <functional>

// The panels as Qt's file dialogs, opened with open() so the event loop keeps
// running while the user picks.
class QtFilePanelService final : public FilePanelService
{
public:
    void open(QWidget* parent, const OpenRequest& request, Answer answer) override;
    void save(QWidget* parent, const SaveRequest& request, Answer answer) override;
    void openFiles(QWidget* parent, const OpenRequest& request, FilesAnswer answer) override;

    // Name filters for a list of extensions, e.g. "Files (*.txt *.log)".
    static QStringList nameFilters(const QStringList& extensions);

private:
    // Asks whether the chosen file, which exists, may be replaced.
    static void askToReplace(QWidget* parent, const QUrl& url, std::function<void(bool replace)> replace);
};
