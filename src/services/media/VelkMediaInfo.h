#pragma once

#include "services/media/VelkFormatInfo.h"
#include "services/media/VelkStreamInfo.h"
#include "services/media/VelkStreamType.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// What a probe learned about one media file: its streams in ffprobe's order,
// its container and, when it has one, its cover picture.
struct VelkMediaInfo
{
    QList<VelkStreamInfo> streams;
    VelkFormatInfo format;
    std::optional<QByteArray> artwork;

    // The first stream of that kind, in list order.
    std::optional<VelkStreamInfo> stream(VelkStreamType type) const;
    bool hasStream(VelkStreamType type) const;
    bool hasAudio() const;
    bool hasVideo() const;
    bool hasImage() const;

    QString formattedDuration() const;
    QString formattedSize() const;

    // The display texts of durations ("1:02:05.25"), byte counts in the
    // decimal units of the desktop's file managers ("1.6 MB", "512 bytes")
    // and sample rates ("44.1 kHz", "Auto") used throughout the program,
    // whatever the user's locale.
    static QString formatDuration(double seconds);
    static QString formatFileSize(qint64 bytes);
    static QString formatSampleRate(qint64 hz);


    QJsonValue toJson() const;
    static VelkMediaInfo fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkMediaInfo";
};

bool operator==(const VelkMediaInfo& lhs, const VelkMediaInfo& rhs);
size_t qHash(const VelkMediaInfo& info, size_t seed = 0);
