/*
 * Gives each channel layout its shown text, ffmpeg name, channel count and numeric tag by
 * switching on the one stored value. The shown text is also what RawValueEnum stores and looks up,
 * so it cannot be reworded freely, whereas the other three are worked out afresh from the value. A
 * value outside the enumeration is answered as stereo, or as "Auto" for the text.
 */
#include "services/media/VelkChannelLayout.h"

namespace {

// The high 16 bits hold the layout number and the low 16 the channel count: mono is 100 * 65536 +
// 1 = 6553601. The low half must agree with channelCount().
constexpr quint32 monoTag = (100u << 16) | 1;
constexpr quint32 stereoTag = (101u << 16) | 2;
constexpr quint32 mpeg30BTag = (114u << 16) | 3;
constexpr quint32 mpeg51DTag = (124u << 16) | 6;
constexpr quint32 mpeg71CTag = (128u << 16) | 8;

} // namespace

QString VelkChannelLayout::rawValue() const
{
    switch (value_) {
    case auto_: return QStringLiteral("Auto");
    case mono: return QStringLiteral("Mono");
    case stereo: return QStringLiteral("Stereo");
    case stereo_3_0: return QStringLiteral("3.0");
    case stereo_lfe: return QStringLiteral("2.1");
    case surround_5_1: return QStringLiteral("5.1(side)");
    case surround_7_1: return QStringLiteral("7.1(wide)");
    }
    return QStringLiteral("Auto");
}

const QList<VelkChannelLayout>& VelkChannelLayout::allCases()
{
    static const QList<VelkChannelLayout> cases{auto_, mono, stereo, stereo_3_0, stereo_lfe, surround_5_1, surround_7_1};
    return cases;
}

QString VelkChannelLayout::layoutName() const
{
    switch (value_) {
    // Unlike in rawValue(), auto_ and stereo give the same text here, so this name cannot be
    // turned back into a value.
    case auto_: return QStringLiteral("stereo");
    case mono: return QStringLiteral("mono");
    case stereo: return QStringLiteral("stereo");
    case stereo_3_0: return QStringLiteral("3.0");
    case stereo_lfe: return QStringLiteral("2.1");
    case surround_5_1: return QStringLiteral("5.1(side)");
    case surround_7_1: return QStringLiteral("7.1(wide)");
    }
    return QStringLiteral("stereo");
}

int VelkChannelLayout::channelCount() const
{
    switch (value_) {
    case mono: return 1;
    case auto_:
    case stereo: return 2;
    case stereo_3_0:
    case stereo_lfe: return 3;
    case surround_5_1: return 6;
    case surround_7_1: return 8;
    }
    return 2;
}

quint32 VelkChannelLayout::avChannelLayoutTag() const
{
    switch (value_) {
    case mono: return monoTag;
    case auto_:
    case stereo: return stereoTag;
    case stereo_3_0:
    case stereo_lfe: return mpeg30BTag;
    case surround_5_1: return mpeg51DTag;
    case surround_7_1: return mpeg71CTag;
    }
    return stereoTag;
}
