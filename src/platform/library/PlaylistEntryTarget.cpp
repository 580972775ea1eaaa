#include "platform/library/PlaylistEntryTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// A Windows drive ("C:\", "C:/", "c:") or network share ("\\server\share").
bool isWindowsAbsolute(const QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return drive.match(path).hasMatch() || path.startsWith(QStringLiteral("\\\\"))
           || path.startsWith(QStringLiteral("//"));
}

QString nameWithoutExtension(const QString& path)
{
    QString name = path;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// Percent-decoded bytes as text: UTF-8 when they are valid UTF-8, else Latin-1
// (older Windows programs encoded their code page).
QString percentDecoded(const QString& encoded)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

PlaylistEntryTarget notLocal(const QString& text, const QString& displayName)
{
    return {QString(), displayName.isEmpty() ? text : displayName};
}

PlaylistEntryTarget localFile(QString path, const QString& playlistFolder)
{
    path.replace(u'\\', u'/');
    QString absolute = QDir::cleanPath(QDir(playlistFolder).absoluteFilePath(path));
    // Above the root is the root; cleanPath keeps the "..".
    while (absolute.startsWith(QStringLiteral("/../")))
        absolute.remove(0, 3);
    if (absolute == QStringLiteral("/.."))
        absolute = QStringLiteral("/");
    return {absolute, nameWithoutExtension(absolute)};
}

} // namespace

PlaylistEntryTarget PlaylistEntryTarget::resolve(const QString& text, const QString& playlistFolder)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]+):"));
    const QRegularExpressionMatch schemeMatch = scheme.match(text);
    if (!schemeMatch.hasMatch()) {
        if (isWindowsAbsolute(text))
            return notLocal(text, nameWithoutExtension(text));
        return localFile(text, playlistFolder);
    }

    if (schemeMatch.captured(1).compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0) {
        if (text.contains(QStringLiteral("://")))
            return notLocal(text, QString());
        // "Live: Tokyo.mp3" is a file name that only looks like an address.
        PlaylistEntryTarget relative = localFile(text, playlistFolder);
        if (QFileInfo::exists(relative.localPath))
            return relative;
        return notLocal(text, nameWithoutExtension(text));
    }

    QString rest = text.mid(schemeMatch.capturedLength());
    if (rest.startsWith(QStringLiteral("//"))) {
        const qsizetype slash = rest.indexOf(u'/', 2);
        const QString host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
            return notLocal(text, nameWithoutExtension(percentDecoded(rest)));
        rest = slash < 0 ? QString() : rest.mid(slash);
    }
    // Neither a query nor a fragment belongs to a file's name.
    rest = rest.section(u'?', 0, 0).section(u'#', 0, 0);
    const QString path = percentDecoded(rest);
    if (path.isEmpty())
        return notLocal(text, QString());
    // "file:///C:/Music/song.mp3" names a Windows drive.
    if (isWindowsAbsolute(path.startsWith(u'/') ? path.mid(1) : path) && !QFileInfo::exists(path))
        return notLocal(text, nameWithoutExtension(path));
    return localFile(path, playlistFolder);
}
