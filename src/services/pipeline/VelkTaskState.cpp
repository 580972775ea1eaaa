/*
 * Gives each job state its text and lists the states in declaration order.
 */
#include "services/pipeline/VelkTaskState.h"

QString VelkTaskState::rawValue() const
{
    switch (value_) {
    case ready: return QStringLiteral("ready");
    case waiting: return QStringLiteral("waiting");
    case processing: return QStringLiteral("processing");
    case complete: return QStringLiteral("complete");
    }
    // Reached only by a value outside the enumerators, which then reads as the default state.
    return QStringLiteral("ready");
}

const QList<VelkTaskState>& VelkTaskState::allCases()
{
    static const QList<VelkTaskState> cases{ready, waiting, processing, complete};
    return cases;
}
