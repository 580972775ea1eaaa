#pragma once

#include "app/RecentDocuments.h"

#include <QList>
#include <QPair>

// The desktop's recent documents for tests: remembers what was noted and
// installs itself while it lives, so no test writes the user's own list.
class RecordingRecentDocuments final : public RecentDocuments
{
public:
    RecordingRecentDocuments() { RecentDocuments::setStandard(this); }
    ~RecordingRecentDocuments() override { RecentDocuments::setStandard(nullptr); }

    void add(const QUrl& url, const QString& mimeType) override { noted.append({url, mimeType}); }

    QList<QPair<QUrl, QString>> noted;
};
