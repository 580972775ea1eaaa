#include "services/tools/EncoderLayouts.h"

#include <algorithm>
#include <array>

namespace EncoderLayouts {

namespace {

struct Layout
{
    const char* name;
    int channels;
};

// What libopus maps (its mapping family 1, the Vorbis channel order), one per
// channel count. Side and back surrounds are the same speakers of a 5.1 or
// 7.1 set: ffmpeg's resampler moves side channels to back ones as they are.
constexpr std::array<Layout, 8> opusLayouts{{
    {"mono", 1}, {"stereo", 2}, {"3.0", 3}, {"quad", 4}, {"5.0", 5}, {"5.1", 6}, {"6.1", 7}, {"7.1", 8},
}};

// Further names that the program writes or ffprobe reports.
constexpr std::array<Layout, 10> otherLayouts{{
    {"2.1", 3}, {"4.0", 4}, {"5.0(side)", 5}, {"5.1(side)", 6}, {"7.1(wide)", 8}, {"7.1(wide-side)", 8},
    {"hexagonal", 6}, {"3.1", 4}, {"6.1(back)", 7}, {"octagonal", 8},
}};

bool opusTakes(const QString& layout)
{
    for (const Layout& known : opusLayouts) {
        if (layout == QLatin1String(known.name))
            return true;
    }
    return false;
}

QString opusLayoutFor(const QString& layout, int channels)
{
    // A low-frequency channel is no centre: 2.1 loses it rather than become
    // three speakers of which one stays silent.
    if (layout == QLatin1String("2.1"))
        return QStringLiteral("stereo");
    const int count = channels > 0 ? channels : channelCount(layout);
    if (count <= 0)
        return QStringLiteral("stereo");
    const int index = std::min<int>(count, int(opusLayouts.size())) - 1;
    return QString::fromLatin1(opusLayouts[size_t(index)].name);
}

// The layout ffmpeg takes a source of unknown layout to have.
QString guessedLayout(int channels)
{
    static const std::array<const char*, 8> byCount{"mono", "stereo", "2.1", "4.0", "5.0", "5.1", "6.1", "7.1"};
    if (channels < 1 || channels > int(byCount.size()))
        return {};
    return QString::fromLatin1(byCount[size_t(channels - 1)]);
}

// What ALAC takes, one per channel count.
constexpr std::array<const char*, 8> alacLayouts{"mono", "stereo",    "3.0",      "4.0",
                                                 "5.0",  "5.1",       "6.1(back)", "7.1(wide)"};

// Layouts ALAC does not take that ffmpeg mixes into one with fewer channels.
constexpr std::array<const char*, 4> alacNarrows{"2.1", "3.1", "7.1", "octagonal"};

bool isOneOf(const QString& layout, const auto& names)
{
    return std::any_of(names.begin(), names.end(),
                       [&layout](const char* name) { return layout == QLatin1String(name); });
}

std::optional<QString> alacChannelForChannel(const QString& layout, int channels)
{
    if (channels < 1 || channels > int(alacLayouts.size()))
        return std::nullopt;
    const QString oneForOne = QString::fromLatin1(alacLayouts[size_t(channels - 1)]);
    // Channels that name no speakers have no place to keep.
    if (layout.isEmpty() || layout == QLatin1String("unknown"))
        return isOneOf(guessedLayout(channels), alacLayouts) ? std::nullopt : std::optional(oneForOne);
    // Other layouts ffmpeg mixes into as many channels or more keep their
    // speakers where they belong.
    if (isOneOf(layout, alacNarrows) && channelCount(layout) == channels)
        return oneForOne;
    return std::nullopt;
}

} // namespace

std::optional<QString> channelForChannel(VelkCodecID codec, const QString& layout, int channels)
{
    if (codec == VelkCodecID::alac_at)
        return alacChannelForChannel(layout, channels);
    // FLAC and PCM take every layout of up to 8 channels (PCM any count).
    return std::nullopt;
}

int channelCount(const QString& layout)
{
    for (const Layout& known : opusLayouts) {
        if (layout == QLatin1String(known.name))
            return known.channels;
    }
    for (const Layout& known : otherLayouts) {
        if (layout == QLatin1String(known.name))
            return known.channels;
    }
    return 0;
}

std::optional<QString> replacement(VelkCodecID codec, const QString& layout, int channels, bool chosen)
{
    switch (codec.value()) {
    case VelkCodecID::libopus: {
        const QString meant = layout.isEmpty() ? guessedLayout(channels) : layout;
        if (meant.isEmpty() && channels <= 0)
            return std::nullopt;
        if (opusTakes(meant))
            return std::nullopt;
        return opusLayoutFor(meant, channels);
    }
    case VelkCodecID::libmp3lame:
    case VelkCodecID::mp2:
        // Only a picked layout reaches the encoder as it is; a source's own is
        // mixed down by ffmpeg.
        if (chosen && channels > 2)
            return QStringLiteral("stereo");
        return std::nullopt;
    case VelkCodecID::alac_at:
        if (chosen && layout == QLatin1String("2.1"))
            return QStringLiteral("stereo");
        if (chosen && layout == QLatin1String("5.1(side)"))
            return QStringLiteral("5.1");
        return std::nullopt;
    case VelkCodecID::ac3:
    case VelkCodecID::eac3:
        if (chosen && channels > 6)
            return QStringLiteral("5.1(side)");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace EncoderLayouts
