#pragma once

#include "services/media/RawValueEnum.h"

#include <QList>
#include <QString>

// Constant or variable bit rate. The raw values are also the texts shown.
class VelkBitrateMode : public RawValueEnum<VelkBitrateMode>
{
public:
    enum Value { CBR, VBR };

    constexpr VelkBitrateMode(Value value = CBR) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static const QList<VelkBitrateMode>& allCases();

    static constexpr const char* typeName = "VelkBitrateMode";

private:
    Value value_;
};
