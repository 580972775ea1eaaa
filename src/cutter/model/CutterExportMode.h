#pragma once

#include "services/media/RawValueEnum.h"

#include <QList>
#include <QString>

// How the cutter exports: one output file per segment, or all segments joined
// in list order into one file. The raw value is the case's name; a text that
// differs in any way, letter case included, is no mode.
class CutterExportMode : public RawValueEnum<CutterExportMode>
{
public:
    enum Value { perSegment, merged };

    constexpr CutterExportMode(Value value = perSegment) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static const QList<CutterExportMode>& allCases();

    static constexpr const char* typeName = "CutterExportMode";

private:
    Value value_;
};
