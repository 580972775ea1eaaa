#include "app/LocalFileArgument.h"

#include "core/Utf8.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace LocalFileArgument {

namespace {

const QString notLocal = QStringLiteral("not a file on this computer");
const QString notAFileUrl = QStringLiteral("not a valid file URL");
const QString notUtf8 = QStringLiteral("its name is not valid UTF-8");

// A URL's scheme, as RFC 3986 writes it, followed by its colon.
const QRegularExpression& schemePrefix()
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    return scheme;
}

bool isFileScheme(const QString& word)
{
    const QRegularExpressionMatch match = schemePrefix().match(word);
    return match.hasMatch() && match.captured(1).compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0;
}

Resolution fromFileUrl(const QString& word)
{
    const QUrl url(word, QUrl::TolerantMode);
    if (!url.isValid() || url.hasQuery() || url.hasFragment())
        return {{}, notAFileUrl};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return {{}, notLocal};
    // The escapes decoded to the bytes they stand for: the name on disk is
    // those bytes, and only UTF-8 ones can be named again.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.startsWith('/') || path.contains('\0'))
        return {{}, notAFileUrl};
    if (!isValidUtf8(path))
        return {{}, notUtf8};
    return {QDir::cleanPath(QString::fromUtf8(path)), {}};
}

} // namespace

bool isUrl(const QString& word)
{
    if (isFileScheme(word))
        return true;
    // Other schemes only with their authority: "take:2.vlkcut" is a file name.
    const QRegularExpressionMatch match = schemePrefix().match(word);
    return match.hasMatch() && word.mid(match.capturedEnd()).startsWith(QStringLiteral("//"));
}

Resolution resolve(const QString& word, const QString& currentFolder)
{
    if (isFileScheme(word))
        return fromFileUrl(word);
    if (isUrl(word))
        return {{}, notLocal};
    return {QDir::cleanPath(QDir(currentFolder).absoluteFilePath(word)), {}};
}

} // namespace LocalFileArgument
