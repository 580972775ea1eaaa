#include "services/tools/EncoderBitrates.h"

#include <QList>

#include <algorithm>
#include <array>

namespace EncoderBitrates {

namespace {

// The MPEG audio bit-rate sets, in kbit/s, of each sample-rate family. LAME
// writes a higher request as the highest of the set, and a rate between two
// as the lower one; ffmpeg's MP2 encoder refuses anything outside the set.
// LAME stops MPEG-2.5 (8 to 12 kHz) at 64 kbit/s.
const QList<qint64> mpeg1Layer3{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
const QList<qint64> mpeg2Layer3{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
const QList<qint64> mpeg25Layer3{8, 16, 24, 32, 40, 48, 56, 64};
const QList<qint64> mpeg1Layer2{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
const QList<qint64>& mpeg2Layer2 = mpeg2Layer3;

const QList<qint64>& mpegSet(VelkCodecID codec, qint64 sampleRate)
{
    if (sampleRate >= 32000)
        return codec == VelkCodecID::mp2 ? mpeg1Layer2 : mpeg1Layer3;
    if (codec == VelkCodecID::mp2 || sampleRate >= 16000)
        return codec == VelkCodecID::mp2 ? mpeg2Layer2 : mpeg2Layer3;
    return mpeg25Layer3;
}

struct Range
{
    qint64 lowest;
    qint64 highest;
};

// libvorbis chooses a setup by sample rate and bitrate per channel; one
// channel and more than two use its uncoupled setups, two its stereo ones.
// Found by trying every bitrate at each rate, kbit/s (every bitrate within a
// range is taken). At the exact edges between two rows both rows' setups
// apply; the row above holds there too, which the table gives.
struct VorbisRow
{
    qint64 fromRate; // Hz, inclusive
    qint64 toRate;   // Hz, exclusive
    Range perChannel;
    Range stereo;
};

constexpr std::array<VorbisRow, 6> vorbisRows{{
    {8000, 9000, {8, 42}, {12, 84}},
    {9000, 15000, {12, 50}, {16, 100}},
    {15000, 19001, {16, 100}, {24, 200}},
    {19001, 26000, {16, 90}, {30, 180}},
    {26000, 40000, {30, 190}, {36, 380}},
    {40000, 50001, {32, 240}, {45, 500}},
}};

const VorbisRow* vorbisRow(qint64 sampleRate)
{
    for (const VorbisRow& row : vorbisRows) {
        if (sampleRate >= row.fromRate && sampleRate < row.toRate)
            return &row;
    }
    return nullptr;
}

// The AC-3 encoders fail ("bit allocation failed") when a frame cannot hold
// every channel's exponents: harsh material (noise bursts, transients)
// needed more than 64 kbit/s for 5.1 at 48 kHz, 48 for four channels, 40
// for three and 32 for E-AC-3 stereo. Each figure here is one step of the
// bit-rate table above the worst seen, at 48 kHz; a frame lasts longer at a
// lower rate and holds the same bits, so the need falls with the rate.
qint64 dolbyLowest48k(int channels)
{
    if (channels <= 1)
        return 32;
    if (channels == 2)
        return 48;
    if (channels == 3)
        return 64;
    if (channels == 4)
        return 80;
    return 96;
}

const QList<qint64> dolbyTable{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};

qint64 dolbyLowest(int channels, qint64 sampleRate)
{
    const double need = double(dolbyLowest48k(channels)) * double(std::min<qint64>(sampleRate, 48000)) / 48000.0;
    for (qint64 step : dolbyTable) {
        if (double(step) >= need)
            return step * 1000;
    }
    return dolbyTable.last() * 1000;
}

qint64 fitToSet(qint64 bitrate, const QList<qint64>& kilobits)
{
    qint64 chosen = kilobits.first() * 1000;
    for (qint64 step : kilobits) {
        if (step * 1000 <= bitrate)
            chosen = step * 1000;
    }
    return chosen;
}

qint64 fitToRange(qint64 bitrate, Range range)
{
    return std::clamp(bitrate, range.lowest, range.highest);
}

} // namespace

qint64 fitted(VelkCodecID codec, qint64 bitrate, qint64 sampleRate, int channels)
{
    channels = std::max(channels, 1);
    switch (codec.value()) {
    case VelkCodecID::libmp3lame:
    case VelkCodecID::mp2:
        return fitToSet(bitrate, mpegSet(codec, sampleRate));
    case VelkCodecID::libopus:
        // libopus takes 500 bit/s to 256 kbit/s per channel.
        return fitToRange(bitrate, {500, 256000 * qint64(channels)});
    case VelkCodecID::libvorbis: {
        const VorbisRow* row = vorbisRow(sampleRate);
        if (!row)
            return bitrate;
        const Range range = channels == 2
            ? row->stereo
            : Range{row->perChannel.lowest * channels, row->perChannel.highest * channels};
        return fitToRange(bitrate, {range.lowest * 1000, range.highest * 1000});
    }
    case VelkCodecID::ac3:
    case VelkCodecID::eac3:
        return std::max(bitrate, dolbyLowest(channels, sampleRate));
    default:
        return bitrate;
    }
}

bool takesBitratesAt(VelkCodecID codec, qint64 sampleRate)
{
    return codec != VelkCodecID::libvorbis || vorbisRow(sampleRate) != nullptr;
}

qint64 nearestRateWithBitrates(VelkCodecID codec, qint64 sampleRate)
{
    if (takesBitratesAt(codec, sampleRate))
        return sampleRate;
    return sampleRate < vorbisRows.front().fromRate ? vorbisRows.front().fromRate : 48000;
}

} // namespace EncoderBitrates
