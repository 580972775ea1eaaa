#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

// A file's level as ffmpeg's volumedetect filter reports it.
struct VelkVolumeMeasure
{
    qint64 totalSamples = 0;
    float mean = -16.0f; // dB
    float max = -5.0f;   // dB
    // ffmpeg's line name ("histogram_0db") to its sample count.
    QMap<QString, qint64> histogram;

    // "RMS -20.3 dB" and "Peak -1.0 dB".
    QString rms() const;
    QString peak() const;

    // The histogram entry for a level in dB; -3 and 3 both look up
    // "histogram_3db".
    std::optional<qint64> sampleCount(int level) const;

    QJsonValue toJson() const;
    static VelkVolumeMeasure fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkVolumeMeasure";

    friend bool operator==(const VelkVolumeMeasure&, const VelkVolumeMeasure&) = default;
};

size_t qHash(const VelkVolumeMeasure& measure, size_t seed = 0);
