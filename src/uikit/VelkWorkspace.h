#pragma once

#include <QList>
#include <QUrl>

// The desktop around the program: the file manager and the handlers of
// addresses.
class VelkWorkspace
{
public:
    virtual ~VelkWorkspace() = default;

    // Shows the files or folders selected in the desktop's file manager.
    virtual void reveal(const QList<QUrl>& urls) = 0;
    // Opens an address (a web page, a folder) with the desktop's handler.
    virtual void open(const QUrl& url) = 0;

    // The workspace every part of the program uses: the desktop's own until
    // another one is installed (tests install a fake).
    static VelkWorkspace& standard();
    // Installs a workspace the caller keeps alive; nullptr restores the default.
    static void setStandard(VelkWorkspace* workspace);
};
