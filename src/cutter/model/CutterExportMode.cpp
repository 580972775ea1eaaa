/*
 * Gives each mode its text and lists both modes in one list, built on first use and shared by
 * reference.
 */
#include "cutter/model/CutterExportMode.h"

QString CutterExportMode::rawValue() const
{
    switch (value_) {
    case perSegment:
        return QStringLiteral("perSegment");
    case merged:
        return QStringLiteral("merged");
    }
    return {};
}

const QList<CutterExportMode>& CutterExportMode::allCases()
{
    static const QList<CutterExportMode> cases{perSegment, merged};
    return cases;
}
