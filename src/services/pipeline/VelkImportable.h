#pragma once

#include <QFuture>
#include <QList>
#include <QUrl>

#include <exception>
#include <optional>

// What a tool's view model offers to receive imported files (see
// VelkImporter). Item is the tool's own kind of item; it is copied into the
// lists handed to the hooks, so it is a small value or a shared pointer.
//
// Every hook is called on the main thread, in the order VelkImporter
// describes. A conforming type overrides createItem() and whichever other
// hooks it needs; the others do nothing.
template <typename ItemT>
class VelkImportable
{
public:
    using Item = ItemT;

    virtual ~VelkImportable() = default;

    // Starts making the item for the file and answers its future. Called on
    // the main thread, it must return at once: the slow part (probing the
    // file) runs as a tool run or off the main thread. VelkImporter::makeItem()
    // gives the usual shape: the work's future, then the item built on the
    // main thread while the view model lives. An exception in the future, or
    // thrown here, ends the import with that error.
    virtual QFuture<Item> createItem(const QUrl& url) = 0;

    // The item that already stands for the file, if any; the importer then
    // uses it instead of making one.
    virtual std::optional<Item> onSingleBegin(const QUrl& url)
    {
        Q_UNUSED(url);
        return std::nullopt;
    }

    // Whether the file's item may be made before its turn, while the files
    // before it are still being made: true only when nothing stands for the
    // file now, so that onSingleBegin() would give none. A plain look that
    // changes nothing; it is not one of the import's hooks. With the default
    // answer the files are made one at a time.
    virtual bool mayMakeAhead(const QUrl& url) const
    {
        Q_UNUSED(url);
        return false;
    }

    // The importer has the item for one file (new or already there).
    virtual void onSingleEnd(const Item& item) { Q_UNUSED(item); }

    // The import's stop flag. The importer clears it when an import starts and
    // reads it before each file; a type without one never stops.
    virtual bool isCancelled() const { return false; }
    virtual void setCancelled(bool cancelled) { Q_UNUSED(cancelled); }

    virtual void onImportStart() {}
    // The share of files done, 0 to 1.
    virtual void onImportProgress(float progress) { Q_UNUSED(progress); }
    // Called once per import that started: with every item, or with the items
    // made before the error that ended it (VelkError::userCancelled for a stop,
    // otherwise the error of the file that failed, unchanged).
    virtual void onImportComplete(const QList<Item>& items, const std::exception_ptr& error)
    {
        Q_UNUSED(items);
        Q_UNUSED(error);
    }

protected:
    VelkImportable() = default;
    VelkImportable(const VelkImportable&) = default;
    VelkImportable& operator=(const VelkImportable&) = default;
};
