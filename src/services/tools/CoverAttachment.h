#pragma once

#include "services/media/VelkMediaInfo.h"

#include <QString>
#include <QStringList>

// Matroska keeps a cover as an attached file ("cover.jpg"), which players and
// ffprobe show as the file's picture; a picture stream mapped into it would
// be an ordinary video track. ffmpeg attaches only files, so the probe's copy
// of the cover is written to a temporary file for the length of one run.
class CoverAttachment
{
public:
    // Writes the probe result's cover when it is a JPEG or PNG picture;
    // otherwise, or when the file cannot be written, holds nothing and the
    // output goes without a cover.
    explicit CoverAttachment(const VelkMediaInfo& mi);
    // Removes the file.
    ~CoverAttachment();

    CoverAttachment(const CoverAttachment&) = delete;
    CoverAttachment& operator=(const CoverAttachment&) = delete;

    // The file, or empty.
    const QString& path() const { return path_; }

    // "-attach", the file and the tags that name it as the cover, for a cover
    // of these bytes written at the path; nothing for an empty path or bytes
    // that are neither JPEG nor PNG.
    static QStringList arguments(const QString& path, const QByteArray& picture);

private:
    QString path_;
};
