#pragma once

#include <QHashFunctions>
#include <QJsonValue>

// A loudness target for normalisation.
struct VelkLoudnessSettings
{
    float integrated; // target integrated loudness, LUFS
    float range;      // target loudness range, LU
    float peak;       // highest true peak, dBTP
    float threshold;  // kept with the target; no operation reads it

    // The threshold has no default; the others default to -24 LUFS, 7 LU and
    // -2 dBTP.
    explicit VelkLoudnessSettings(float threshold, float integrated = -24.0f, float range = 7.0f, float peak = -2.0f);

    static VelkLoudnessSettings podcast();
    static VelkLoudnessSettings video();

    QJsonValue toJson() const;
    // All four keys are required.
    static VelkLoudnessSettings fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkLoudnessSettings";

    friend bool operator==(const VelkLoudnessSettings&, const VelkLoudnessSettings&) = default;
};

size_t qHash(const VelkLoudnessSettings& settings, size_t seed = 0);
