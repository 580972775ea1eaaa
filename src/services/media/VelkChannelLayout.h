#pragma once

#include "services/media/RawValueEnum.h"

#include <QList>
#include <QString>

// An output channel layout. The raw value is the text shown to the user.
// `auto_` (the trailing underscore only because `auto` is a keyword) keeps the
// source's layout: no layout is passed to ffmpeg for it, yet its own
// properties answer as stereo does.
class VelkChannelLayout : public RawValueEnum<VelkChannelLayout>
{
public:
    enum Value { auto_, mono, stereo, stereo_3_0, stereo_lfe, surround_5_1, surround_7_1 };

    constexpr VelkChannelLayout(Value value = auto_) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static const QList<VelkChannelLayout>& allCases();

    // The channel layout name ffmpeg understands.
    QString layoutName() const;
    int channelCount() const;
    // Layout number times 65536 plus the channel count, as audio channel
    // layout tags are built (Mono, Stereo, MPEG 3.0 B, MPEG 5.1 D, MPEG 7.1 C).
    quint32 avChannelLayoutTag() const;

    static constexpr const char* typeName = "VelkChannelLayout";

private:
    Value value_;
};
