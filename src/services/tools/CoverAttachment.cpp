/*
 * Writes a probe's cover picture to a temporary file and builds the ffmpeg arguments that attach
 * it. The picture's leading bytes decide both the file extension and the MIME type, and a
 * non-empty path_ means that this object has a file to remove.
 */
#include "services/tools/CoverAttachment.h"

#include "core/VelkFileUtilities.h"

#include <QFile>

namespace {

struct PictureType
{
    QString extension;
    QString mimeType;
};

std::optional<PictureType> pictureType(const QByteArray& picture)
{
    if (picture.startsWith("\xFF\xD8\xFF"))
        return PictureType{QStringLiteral("jpg"), QStringLiteral("image/jpeg")};
    if (picture.startsWith("\x89PNG\r\n\x1A\n"))
        return PictureType{QStringLiteral("png"), QStringLiteral("image/png")};
    return std::nullopt;
}

} // namespace

CoverAttachment::CoverAttachment(const VelkMediaInfo& mi)
{
    if (!mi.artwork)
        return;
    const std::optional<PictureType> type = pictureType(*mi.artwork);
    if (!type)
        return;
    const QString path = VelkFileUtilities::tempFileURL(type->extension).toLocalFile();
    QFile file(path);
    // NewOnly refuses a file that already exists; path_ is set only after this succeeds, so the
    // destructor does not remove a file that was there before.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    path_ = path;
    // Writes are buffered, so a full disk may show only at the flush; a partial picture is removed
    // at once.
    if (file.write(*mi.artwork) != mi.artwork->size() || !file.flush()) {
        file.close();
        QFile::remove(path_);
        path_.clear();
    }
}

CoverAttachment::~CoverAttachment()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

QStringList CoverAttachment::arguments(const QString& path, const QByteArray& picture)
{
    const std::optional<PictureType> type = pictureType(picture);
    if (path.isEmpty() || !type)
        return {};
    // The attachment's own name is what players look for: "cover.jpg" or
    // "cover.png".
    return {QStringLiteral("-attach"), QStringLiteral("file:") + path, QStringLiteral("-metadata:s:t"),
            QStringLiteral("mimetype=") + type->mimeType, QStringLiteral("-metadata:s:t"),
            QStringLiteral("filename=cover.") + type->extension};
}
