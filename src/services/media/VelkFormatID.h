#pragma once

#include "services/media/VelkCodecID.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// An output container. The raw value is the output file's extension.
class VelkFormatID
{
public:
    enum Value { aiff, mp2, mp3, m4a, flac_f, wav, oga, mka, opus_f };

    constexpr VelkFormatID(Value value = mp3) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static std::optional<VelkFormatID> fromRawValue(const QString& rawValue);
    static const QList<VelkFormatID>& allCases();

    QString fileExtension() const;
    // The container's display name.
    QString description() const;
    // The encoders the container takes; the first is its default.
    const QList<VelkCodecID>& supportedCodecs() const;

    friend constexpr bool operator==(VelkFormatID lhs, VelkFormatID rhs) { return lhs.value_ == rhs.value_; }
    friend size_t qHash(VelkFormatID format, size_t seed = 0) { return qHash(format.rawValue(), seed); }

    QJsonValue toJson() const;
    static VelkFormatID fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkFormatID";

private:
    Value value_;
};
