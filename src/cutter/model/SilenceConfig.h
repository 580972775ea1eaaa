#pragma once

#include <QJsonValue>
#include <QString>

// The two settings of silence detection. Nothing is checked: any numbers are
// held and handed to ffmpeg as they are.
//
// JSON form: {"threshold", "minSilenceDuration"}, both numbers, both required.
struct SilenceConfig
{
    // Level in dB below which audio counts as silence (ffmpeg's noise level).
    double threshold = -30.0;
    // The shortest silence, in seconds, that separates two segments.
    double minSilenceDuration = 1.0;

    // The settings key the cutter keeps them under.
    static const QString storageKey;

    QJsonValue toJson() const;
    // Throws JsonDecodingError.
    static SilenceConfig fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "SilenceConfig";

    friend bool operator==(const SilenceConfig&, const SilenceConfig&) = default;
};
