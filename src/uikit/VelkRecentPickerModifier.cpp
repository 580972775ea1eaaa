/*
 * Turns picked recent entries into file URLs: the list picker's confirm callback passes them
 * through confirmURLs(), which starts access on each bookmark, and hands the result to the
 * caller's handler.
 */
#include "uikit/VelkRecentPickerModifier.h"

#include <QCoreApplication>

VelkRecentPickerModifier::VelkRecentPickerModifier(QWidget* host, VelkBinding<bool> isPresented,
                                                   VelkList<VelkRecentItem>* recentList, bool allowMultipleSelection,
                                                   UrlHandler onConfirm)
    : VelkListModifier<VelkRecentItem>(host, std::move(isPresented), recentList, allowMultipleSelection,
                                       [onConfirm = std::move(onConfirm)](const QList<VelkRecentItem>& entries) {
                                           // Runs before the handler is tested, so access is
                                           // started even when the handler is empty.
                                           const QList<QUrl> urls = confirmURLs(entries);
                                           if (onConfirm)
                                               onConfirm(urls);
                                       },
                                       QCoreApplication::translate("VelkRecentPickerModifier", "Recent Files"))
{
}

QList<QUrl> VelkRecentPickerModifier::confirmURLs(const QList<VelkRecentItem>& entries)
{
    QList<QUrl> urls;
    for (const VelkRecentItem& entry : entries) {
        // Entries without a bookmark are left out, so the result can be shorter than the
        // selection: three picks, one lacking a bookmark, give two URLs, and positions no longer
        // match.
        if (!entry.bookmark())
            continue;
        // Whether access was granted is not looked at: the caller finds out
        // when it reads the file.
        entry.bookmark()->startAccess();
        urls.append(entry.bookmark()->url());
    }
    return urls;
}
