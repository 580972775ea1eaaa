#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

// The container of a media file as ffprobe reports it.
struct VelkFormatInfo
{
    QString formatName;       // may list several names, as ffprobe does
    QString formatLongName;
    double duration = 0;      // seconds
    qint64 size = 0;          // bytes
    QMap<QString, QString> tags;

    QString formattedDuration() const;
    QString formattedSize() const;


    QJsonValue toJson() const;
    static VelkFormatInfo fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkFormatInfo";
};

bool operator==(const VelkFormatInfo& lhs, const VelkFormatInfo& rhs);
size_t qHash(const VelkFormatInfo& format, size_t seed = 0);
