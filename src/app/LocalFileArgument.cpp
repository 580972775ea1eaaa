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

// The path from the folder, written plainly: no "." and no doubled '/'. A
// ".." stays where it is: after a symbolic link it leads out of the link's
// target, not back to where the link is, and only the file system knows
// which folder that is.
QString absolute(const QString& path, const QString& folder)
{
    const QString whole = QDir::isAbsolutePath(path) ? path : folder + QLatin1Char('/') + path;
    QStringList names = whole.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    names.removeAll(QStringLiteral("."));
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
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
    // The escapes decoded to the bytes they stand for, one name at a time: the
    // name on disk is those bytes, and only UTF-8 ones can be named again. No
    // name holds a '/' or a NUL, so an escape of one names no file.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    if (!encoded.startsWith('/'))
        return {{}, notAFileUrl};
    QByteArrayList names = encoded.split('/');
    for (QByteArray& name : names) {
        name = QByteArray::fromPercentEncoding(name);
        if (name.contains('/') || name.contains('\0'))
            return {{}, notAFileUrl};
    }
    const QByteArray path = names.join('/');
    if (!isValidUtf8(path))
        return {{}, notUtf8};
    return {absolute(QString::fromUtf8(path), {}), {}};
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
    return {absolute(word, currentFolder), {}};
}

} // namespace LocalFileArgument
