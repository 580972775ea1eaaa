/*
 * Maps the two bit-rate modes to the texts that are both stored and shown, so rewording one makes
 * stored values unreadable.
 */
#include "services/media/VelkBitrateMode.h"

QString VelkBitrateMode::rawValue() const
{
    switch (value_) {
    case CBR: return QStringLiteral("Constant bit rate");
    case VBR: return QStringLiteral("Variable bit rate");
    }
    return QStringLiteral("Constant bit rate");
}

const QList<VelkBitrateMode>& VelkBitrateMode::allCases()
{
    static const QList<VelkBitrateMode> cases{CBR, VBR};
    return cases;
}
