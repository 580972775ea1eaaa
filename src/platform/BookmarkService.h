#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The platform's bookmarks: opaque bytes that lead back to a file or folder the
// user picked, in a later run as well, together with the access grant that came
// with the pick.
class BookmarkService
{
public:
    enum class Options {
        none,
        // A bookmark that carries the user's grant, so access can be started
        // again from it.
        withSecurityScope,
    };

    struct Resolved
    {
        QUrl url;
        // The data still leads to the file, but should be made anew.
        bool isStale = false;
    };

    virtual ~BookmarkService() = default;

    // The bookmark data of the URL; nothing, with the reason in *error, when no
    // bookmark can be made of it.
    virtual std::optional<QByteArray> makeBookmarkData(const QUrl& url, Options options, QString* error = nullptr) = 0;
    // The URL the data leads to; nothing, with the reason in *error, when it
    // leads nowhere.
    virtual std::optional<Resolved> resolveBookmarkData(const QByteArray& data, Options options, QString* error = nullptr) = 0;
    // Whether access to the URL was granted.
    virtual bool startAccessing(const QUrl& url) = 0;
    virtual void stopAccessing(const QUrl& url) = 0;

    // The service every part of the program uses: the local one until another
    // one is installed (tests install a fake).
    static BookmarkService& standard();
    // Installs a service the caller keeps alive; nullptr restores the default.
    static void setStandard(BookmarkService* service);

    // Whether the URL names an absolute path on this machine: the only kind of
    // address a bookmark may stand for.
    static bool isAbsoluteLocalFile(const QUrl& url);
    // Whether a path starts at the root of this machine's files. Unlike
    // QDir::isAbsolutePath(), a Qt resource path (":/...") is not.
    static bool isRootedPath(const QString& path);
};
