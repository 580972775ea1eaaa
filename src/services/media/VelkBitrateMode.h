#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Constant or variable bit rate. The raw values are also the texts shown.
class VelkBitrateMode
{
public:
    enum Value { CBR, VBR };

    constexpr VelkBitrateMode(Value value = CBR) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static std::optional<VelkBitrateMode> fromRawValue(const QString& rawValue);
    static const QList<VelkBitrateMode>& allCases();

    friend constexpr bool operator==(VelkBitrateMode lhs, VelkBitrateMode rhs) { return lhs.value_ == rhs.value_; }
    friend size_t qHash(VelkBitrateMode mode, size_t seed = 0) { return qHash(mode.rawValue(), seed); }

    QJsonValue toJson() const;
    static VelkBitrateMode fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkBitrateMode";

private:
    Value value_;
};
