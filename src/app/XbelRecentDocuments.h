#pragma once

#include "app/RecentDocuments.h"

#include <QDateTime>

// The freedesktop.org list of recently used files ("recently-used.xbel" in
// the user's data folder), which GTK and other desktops share. An entry is
// added, or brought up to date, with this program named as the one that
// used it; every other entry is kept as it stands. A file that cannot be
// read as that list is left untouched.
class XbelRecentDocuments final : public RecentDocuments
{
public:
    // The user's own list.
    XbelRecentDocuments();
    explicit XbelRecentDocuments(const QString& filePath);

    void add(const QUrl& url, const QString& mimeType) override;
    // The same at a given time, for tests.
    bool add(const QUrl& url, const QString& mimeType, const QDateTime& now);

    const QString& filePath() const { return filePath_; }

private:
    QString filePath_;
};
