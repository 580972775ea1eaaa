/*
 * Makes bookmarks that are simply a tagged path, and reads them back after checking tag, version,
 * encoding and path form. Both directions require the file to exist at that moment. The path is
 * all that is stored, so a file moved elsewhere is not found again, and the options change
 * nothing.
 */
#include "platform/LocalBookmarkService.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The data: this tag, one version byte, then the absolute path in UTF-8.
const QByteArray magic = QByteArrayLiteral("HLYBMK");
constexpr char version = 1;

void fail(QString* error, const QString& description)
{
    if (error)
        *error = description;
}

} // namespace

std::optional<QByteArray> LocalBookmarkService::makeBookmarkData(const QUrl& url, Options, QString* error)
{
    if (!isAbsoluteLocalFile(url)) {
        fail(error, QStringLiteral("No bookmark can be made of \u201C%1\u201D: it is not a file on this computer.")
                        .arg(url.toString()));
        return std::nullopt;
    }
    // Tidies the text only ("/a/../b" becomes "/b"); symbolic links are not resolved.
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (!QFileInfo::exists(path)) {
        fail(error, QStringLiteral("No bookmark can be made of \u201C%1\u201D: the file doesn\u2019t exist.").arg(path));
        return std::nullopt;
    }
    return magic + version + path.toUtf8();
}

std::optional<BookmarkService::Resolved> LocalBookmarkService::resolveBookmarkData(const QByteArray& data, Options,
                                                                                   QString* error)
{
    const auto malformed = [&] {
        fail(error, QStringLiteral("The bookmark data isn\u2019t in the correct format."));
        return std::nullopt;
    };
    // The size test precedes at(), which needs an index within the data. With a six-byte tag the
    // shortest accepted data is 8 bytes: tag, version and one byte of path.
    if (!data.startsWith(magic) || data.size() <= magic.size() + 1 || data.at(magic.size()) != version)
        return malformed();

    const QByteArray pathBytes = data.mid(magic.size() + 1);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString path = decoder.decode(pathBytes);
    // hasError() means something only after decode() has run; invalid UTF-8 would otherwise yield
    // a path with replacement characters.
    if (decoder.hasError() || path.contains(QChar(0)) || !BookmarkService::isRootedPath(path))
        return malformed();

    if (!QFileInfo::exists(path)) {
        fail(error, QStringLiteral("The bookmarked file \u201C%1\u201D doesn\u2019t exist any more.").arg(path));
        return std::nullopt;
    }
    return Resolved{QUrl::fromLocalFile(path), false};
}

bool LocalBookmarkService::startAccessing(const QUrl&)
{
    return true;
}

void LocalBookmarkService::stopAccessing(const QUrl&)
{
}
