/*
 * Keeps a list of files, the last added first, and mirrors it in the settings store. The
 * constructor loads the stored list; each later change is made in list_ first and then written out
 * whole by save(). Reading and writing fail silently, so the list in memory is what callers see
 * either way. filtered() looks at the files afresh on each call and changes nothing.
 */
#include "services/documents/VelkRecentFiles.h"

#include "platform/KeyValueStore.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include <algorithm>

namespace {

// The file's content type; nothing when it cannot be read.
std::optional<QMimeType> contentType(const QUrl& fileURL)
{
    const QFileInfo info(fileURL.toLocalFile());
    if (!fileURL.isLocalFile() || !info.isFile() || !info.isReadable())
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (!type.isValid())
        return std::nullopt;
    return type;
}

bool conformsToAny(const QMimeType& type, const QList<QMimeType>& types)
{
    // The file's type may be the candidate or descend from it: text/x-csrc passes for text/plain,
    // but not the other way round.
    return std::any_of(types.cbegin(), types.cend(),
                       [&type](const QMimeType& candidate) { return type.inherits(candidate.name()); });
}

} // namespace

VelkRecentFiles::VelkRecentFiles(int maxCount, const QString& storageKey, QObject* parent)
    : QObject(parent)
    , maxCount_(maxCount)
    , storageKey_(storageKey)
    , list_(new VelkList<VelkRecentItem>(this))
{
    load();
}

QList<QUrl> VelkRecentFiles::urls() const
{
    QList<QUrl> result;
    for (const VelkRecentItem& item : list_->items())
        result.append(item.fileURL());
    return result;
}

bool VelkRecentFiles::isEmpty() const
{
    return list_->isEmpty();
}

void VelkRecentFiles::add(const QUrl& fileURL)
{
    add(QList<QUrl>{fileURL});
}

void VelkRecentFiles::add(const QList<QUrl>& fileURLs)
{
    // Worked out on the files first, so that only the entries that stay are
    // made (making one looks at its file): thousands of files picked at once
    // cost little more than the list's length.
    struct Entry
    {
        QUrl url;
        std::optional<VelkRecentItem> kept;
    };
    QList<Entry> entries;
    // Entries per URL, kept in step with entries. It is a count because a loaded list may hold a
    // URL twice.
    QHash<QUrl, int> listed;
    for (const VelkRecentItem& item : list_->items()) {
        entries.append(Entry{item.fileURL(), item});
        ++listed[entries.last().url];
    }
    bool added = false;
    // Each file goes to the front, so the last one passed ends first. With maxCount_ 3 and A, B, C
    // listed, adding D, B gives D, A, B and then B, D, A.
    for (const QUrl& fileURL : fileURLs) {
        if (!VelkRecentItem::canStandFor(fileURL))
            continue;
        // The hash lookup spares files that are not listed a scan of all entries.
        if (listed.remove(fileURL))
            entries.removeIf([&fileURL](const Entry& entry) { return entry.url == fileURL; });
        entries.prepend(Entry{fileURL, std::nullopt});
        listed.insert(fileURL, 1);
        // One file adds at most one entry, so dropping one is enough to keep a list that was
        // within the limit there.
        if (entries.size() > maxCount_) {
            const QUrl dropped = entries.takeLast().url;
            if (--listed[dropped] == 0)
                listed.remove(dropped);
        }
        added = true;
    }
    if (!added)
        return;
    QList<VelkRecentItem> items;
    items.reserve(entries.size());
    for (const Entry& entry : std::as_const(entries)) {
        if (entry.kept)
            items.append(*entry.kept);
        else if (std::optional<VelkRecentItem> made = VelkRecentItem::make(entry.url))
            items.append(std::move(*made));
    }
    // Stored once: each store writes the whole settings file to disk.
    list_->setItems(std::move(items));
    save();
}

void VelkRecentFiles::remove(const QUrl& fileURL)
{
    list_->remove(fileURL);
    save();
}

void VelkRecentFiles::clear()
{
    list_->clear();
    save();
}

void VelkRecentFiles::validate()
{
    QList<QUrl> missing;
    for (const VelkRecentItem& item : list_->items()) {
        const QUrl url = item.fileURL();
        // A URL that is not a local file gives an empty path here and so counts as missing.
        if (!QFileInfo::exists(url.toLocalFile()))
            missing.append(url);
    }
    if (missing.isEmpty())
        return;
    for (const QUrl& url : missing)
        list_->remove(url);
    save();
}

QList<QUrl> VelkRecentFiles::filtered(const QList<QMimeType>& types, std::optional<qsizetype> max) const
{
    Q_ASSERT(!max || *max >= 0);
    QList<QUrl> result;
    for (const VelkRecentItem& item : list_->items()) {
        // Tested before the next file is examined, so a max of 0 gives an empty result without
        // touching the disk.
        if (max && result.size() >= *max)
            break;
        const QUrl url = item.fileURL();
        const std::optional<QMimeType> type = contentType(url);
        // A file whose type cannot be told, such as a deleted one, is kept whatever types are
        // asked for; validate() is what removes missing files.
        if (!type || conformsToAny(*type, types))
            result.append(url);
    }
    return result;
}

void VelkRecentFiles::load()
{
    const std::optional<QByteArray> stored = KeyValueStore::standard().data(storageKey_);
    if (!stored)
        return;
    QList<VelkRecentItem> entries;
    try {
        // Decoded completely before list_ is touched: unreadable data leaves the list empty, and
        // the stored value stays until the next save().
        entries = JsonCoding<QList<VelkRecentItem>>::decode(Json::fromText(*stored));
    } catch (const std::exception&) {
        return;
    }
    list_->append(entries);
}

void VelkRecentFiles::save()
{
    QByteArray bytes;
    try {
        bytes = Json::toText(JsonCoding<QList<VelkRecentItem>>::encode(list_->items()));
    } catch (const std::exception&) {
        return;
    }
    KeyValueStore::standard().setData(storageKey_, bytes);
}
