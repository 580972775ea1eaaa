#pragma once

#include "services/documents/VelkRecentItem.h"
#include "uikit/VelkListModifier.h"

#include <QList>
#include <QUrl>

#include <functional>

// The item picker over a recent-file list, answering with the files of the
// picked entries. Access to each file is started through its bookmark before
// the caller hears of it, and left open, so the caller can read the files at
// once. Entries whose file has gone are answered all the same.
class VelkRecentPickerModifier : public VelkListModifier<VelkRecentItem>
{
public:
    using UrlHandler = std::function<void(const QList<QUrl>& urls)>;

    VelkRecentPickerModifier(QWidget* host, VelkBinding<bool> isPresented, VelkList<VelkRecentItem>* recentList,
                             bool allowMultipleSelection, UrlHandler onConfirm);

    // The entries' files in the given order, each with its access started.
    static QList<QUrl> confirmURLs(const QList<VelkRecentItem>& entries);
};
