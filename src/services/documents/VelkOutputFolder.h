#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The folder a tool writes its results into, kept across launches as the JSON
// form of a bookmark ({"bookmarkData", "url"}) under a settings key chosen by
// its owner. An older key, when given, is only ever read: a folder found
// there is taken over and stored under the current key. Main thread only.
//
// Nothing is reported from here: stored data that does not read, or that
// leads to no folder, means no folder; a failed store leaves the previous
// stored value.
class VelkOutputFolder : public QObject
{
    Q_OBJECT

public:
    // Restores the stored folder at once.
    VelkOutputFolder(const QString& storageKey, const std::optional<QString>& legacyKey = std::nullopt,
                     QObject* parent = nullptr);

    const std::optional<QUrl>& url() const { return url_; }
    // Stores a folder different from the current one; clearing it stores
    // nothing, so the previous folder comes back at the next launch. Every
    // assignment is announced, changed or not.
    void setUrl(const std::optional<QUrl>& url);

    const QString& storageKey() const { return storageKey_; }
    const std::optional<QString>& legacyKey() const { return legacyKey_; }

    // Stores the current folder under the storage key (nothing without one).
    void persist();
    // Sets the folder stored under the storage key or, failing that, under
    // the older key; the first that leads to an existing folder to which
    // access starts wins. Nothing found leaves the folder unset.
    void restore();

    // Whether a folder is set and exists. A folder that has gone is made
    // again (with any missing parents) first.
    bool isValid() const;

    // A free file URL "name.ext", "name 1.ext", ... in the folder; nothing
    // without a folder.
    std::optional<QUrl> uniqueURL(const QString& fileName, const QString& ext) const;

signals:
    void urlChanged();

private:
    const QString storageKey_;
    const std::optional<QString> legacyKey_;
    std::optional<QUrl> url_;
};
