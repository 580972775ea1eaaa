/*
 * Turns quality levels into names and lists the five named ones; a value between them, such as 50,
 * is not rounded but becomes "Unknown".
 */
#include "services/media/AudioQuality.h"

QString AudioQuality::stringValue() const
{
    switch (rawValue_) {
    case max: return QStringLiteral("Max");
    case high: return QStringLiteral("High");
    case medium: return QStringLiteral("Medium");
    case low: return QStringLiteral("Low");
    case min: return QStringLiteral("Min");
    default: return QStringLiteral("Unknown");
    }
}

const QList<AudioQuality>& AudioQuality::allCases()
{
    static const QList<AudioQuality> cases{max, high, medium, low, min};
    return cases;
}
