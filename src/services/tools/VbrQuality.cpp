#include "services/tools/VbrQuality.h"

#include <array>

namespace VbrQuality {

namespace {

// One row per encoder with a quality scale, levels from min to max.
//  - libmp3lame: LAME's VBR quality, 0 (best) to 9 (smallest).
//  - libvorbis: Vorbis quality, 10 (best) down to 0; ffmpeg reads -1 as "not
//    set" and then uses its default of 3, so the scale stops at 0.
//  - aac_at (ffmpeg's aac): its experimental VBR quality, 0.1 to 2.
//  - libopus: the encoder's effort, 0 to 10; the file's size follows the
//    bitrate, which each level sets and the variable mode of libopus keeps.
struct Row
{
    VelkCodecID codec;
    std::array<const char*, 5> byLevel; // min, low, medium, high, max
};

const std::array<Row, 4> table{{
    {VelkCodecID::libmp3lame, {"9", "6", "4", "2", "0"}},
    {VelkCodecID::libvorbis, {"0", "3", "5", "7", "10"}},
    {VelkCodecID::aac_at, {"0.1", "0.5", "1.0", "1.5", "2.0"}},
    {VelkCodecID::libopus, {"4", "6", "8", "10", "10"}},
}};

// Levels between the named ones take the nearest named level below them.
int column(AudioQuality level)
{
    const int raw = level.rawValue();
    if (raw >= AudioQuality::max)
        return 4;
    if (raw >= AudioQuality::high)
        return 3;
    if (raw >= AudioQuality::medium)
        return 2;
    if (raw >= AudioQuality::low)
        return 1;
    return 0;
}

} // namespace

std::optional<QString> value(VelkCodecID codec, AudioQuality level)
{
    for (const Row& row : table) {
        if (row.codec == codec)
            return QString::fromLatin1(row.byLevel[column(level)]);
    }
    return std::nullopt;
}

AudioQuality level(const VelkMediaFormat& format)
{
    std::optional<AudioQuality> found;
    for (const AudioQuality& candidate : AudioQuality::allCases()) {
        if (format.codecID.bitrate(candidate) != format.bitrate)
            continue;
        if (found)
            return format.quality();
        found = candidate;
    }
    return found.value_or(format.quality());
}

} // namespace VbrQuality
