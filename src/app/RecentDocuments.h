#pragma once

#include <QString>
#include <QUrl>

// The desktop's list of recently used documents, which file managers and
// file dialogs offer again.
class RecentDocuments
{
public:
    virtual ~RecentDocuments() = default;

    // Notes a document as just used by this program.
    virtual void add(const QUrl& url, const QString& mimeType) = 0;

    // The list every part of the program uses: the desktop's shared one until
    // another is installed (tests install their own).
    static RecentDocuments& standard();
    // Installs a list the caller keeps alive; nullptr restores the default.
    static void setStandard(RecentDocuments* documents);
};
