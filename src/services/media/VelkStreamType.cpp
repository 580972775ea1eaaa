/*
 * Gives each stream kind its text name and lists the kinds in declaration order.
 */
#include "services/media/VelkStreamType.h"

QString VelkStreamType::rawValue() const
{
    switch (value_) {
    case audio: return QStringLiteral("audio");
    case video: return QStringLiteral("video");
    case data: return QStringLiteral("data");
    case image: return QStringLiteral("image");
    case unknown: break;
    }
    // Also the answer for a value outside the enumerators.
    return QStringLiteral("unknown");
}

const QList<VelkStreamType>& VelkStreamType::allCases()
{
    static const QList<VelkStreamType> cases{audio, video, data, image, unknown};
    return cases;
}
