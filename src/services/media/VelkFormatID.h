#pragma once

#include "services/media/RawValueEnum.h"
#include "services/media/VelkCodecID.h"

#include <QList>
#include <QString>

// An output container. The raw value is the output file's extension.
class VelkFormatID : public RawValueEnum<VelkFormatID>
{
public:
    enum Value { aiff, mp2, mp3, m4a, flac_f, wav, oga, mka, opus_f };

    constexpr VelkFormatID(Value value = mp3) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static const QList<VelkFormatID>& allCases();

    QString fileExtension() const;
    // The container's display name.
    QString description() const;
    // The encoders the container takes; the first is its default.
    const QList<VelkCodecID>& supportedCodecs() const;

    static constexpr const char* typeName = "VelkFormatID";

private:
    Value value_;
};
