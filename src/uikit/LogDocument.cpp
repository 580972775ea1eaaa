/*
 * Turns log text into UTF-8 bytes and back: read() decodes through fromData(), and write() hands
 * what data() encodes to FileReplacement.
 */
#include "uikit/LogDocument.h"

#include "uikit/FileReplacement.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

LogDocument LogDocument::fromData(const QByteArray& data)
{
    // The decoder drops a leading byte-order mark, so a file that starts with one does not come
    // back from data() byte for byte.
    QStringDecoder decoder(QStringDecoder::Utf8);
    return LogDocument{decoder.decode(data)};
}

std::optional<LogDocument> LogDocument::read(const QString& path, QString* error)
{
    // Checked before opening, since opening a named pipe could wait for its writer without end. A
    // link to a regular file passes.
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (error)
            *error = QCoreApplication::translate("LogDocument", "The file is not a regular file.");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return fromData(file.readAll());
}

QByteArray LogDocument::data() const
{
    return text.toUtf8();
}

bool LogDocument::write(const QString& path, QString* error) const
{
    return FileReplacement::write(path, data(), error);
}

QStringList LogDocument::fileTypes()
{
    return {QStringLiteral("txt")};
}
