/*
 * Holds what is known about each output encoder: its stored name, sample format, speed and the
 * choices it offers. The answers depend on the one stored value alone. The supported lists are
 * function statics, built on the first call and returned by reference, and encoders with the same
 * choices share one. supportedBitrates(), supportedModes() and isLossless() must agree: the
 * lossless encoders are exactly those with neither bitrates nor modes. A new encoder needs a look
 * at each switch, since bitDepth() and bitrate() have default branches that take it in silently.
 */
#include "services/media/VelkCodecID.h"

QString VelkCodecID::rawValue() const
{
    switch (value_) {
    case libmp3lame: return QStringLiteral("libmp3lame");
    case pcm_s16be: return QStringLiteral("pcm_s16be");
    case pcm_s16le: return QStringLiteral("pcm_s16le");
    case pcm_f32le: return QStringLiteral("pcm_f32le");
    case pcm_s32le: return QStringLiteral("pcm_s32le");
    case mp2: return QStringLiteral("mp2");
    case aac_at: return QStringLiteral("aac_at");
    case alac_at: return QStringLiteral("alac_at");
    case flac: return QStringLiteral("flac");
    case libopus: return QStringLiteral("libopus");
    case ac3: return QStringLiteral("ac3");
    case eac3: return QStringLiteral("eac3");
    case libvorbis: return QStringLiteral("libvorbis");
    }
    return QStringLiteral("libmp3lame");
}

const QList<VelkCodecID>& VelkCodecID::allCases()
{
    // This is the list fromRawValue() searches, so an encoder left out here could not be read back
    // from stored JSON.
    static const QList<VelkCodecID> cases{libmp3lame, pcm_s16be, pcm_s16le, pcm_f32le, pcm_s32le, mp2,      aac_at,
                                          alac_at,    flac,      libopus,   ac3,       eac3,      libvorbis};
    return cases;
}

QString VelkCodecID::description() const
{
    switch (value_) {
    case libmp3lame: return QStringLiteral("MPEG audio layer 3 (lame)");
    case pcm_s16be: return QStringLiteral("PCM signed 16-bit big-endian");
    case pcm_s16le: return QStringLiteral("PCM signed 16-bit little-endian");
    case pcm_f32le: return QStringLiteral("PCM 32-bit floating point little-endian");
    case pcm_s32le: return QStringLiteral("PCM signed 32-bit little-endian");
    case mp2: return QStringLiteral("MPEG audio layer 2");
    case aac_at: return QStringLiteral("Advanced Audio Coding (Apple)");
    case alac_at: return QStringLiteral("Apple Lossless Audio Codec (Apple)");
    case flac: return QStringLiteral("Free Lossless Audio Codec");
    case libopus: return QStringLiteral("Opus (libopus)");
    case ac3: return QStringLiteral("ATSC A/52A (AC-3)");
    case eac3: return QStringLiteral("ATSC A/52 E-AC-3");
    case libvorbis: return QStringLiteral("Vorbis (libvorbis)");
    }
    return {};
}

bool VelkCodecID::isLossless() const
{
    switch (value_) {
    case pcm_s16be:
    case pcm_s16le:
    case pcm_f32le:
    case pcm_s32le:
    case alac_at:
    case flac:
        return true;
    case libmp3lame:
    case mp2:
    case aac_at:
    case libopus:
    case ac3:
    case eac3:
    case libvorbis:
        return false;
    }
    return false;
}

int VelkCodecID::bitDepth() const
{
    switch (value_) {
    case pcm_s16be:
    case pcm_s16le:
        return 16;
    case pcm_f32le:
    case pcm_s32le:
        return 32;
    // FLAC and ALAC land here too: 0 says that the encoder is not a PCM one, not that it is lossy.
    default:
        return 0;
    }
}

// False does not imply little-endian samples, since the encoders that are not PCM answer false as
// well.
bool VelkCodecID::isBigEndian() const
{
    return value_ == pcm_s16be;
}

bool VelkCodecID::isFloat() const
{
    return value_ == pcm_f32le;
}

bool VelkCodecID::targetQualityVBR() const
{
    return value_ == libopus;
}

// A speed despite the name: libmp3lame's 60 stands for 120 seconds of audio per second, mp2's 40
// for 80.
int VelkCodecID::encodingCost() const
{
    switch (value_) {
    case libmp3lame: return 60;
    case pcm_s16be:
    case pcm_s16le:
    case pcm_f32le:
    case pcm_s32le:
        return 90;
    case mp2: return 40;
    case aac_at: return 65;
    case alac_at:
    case flac:
        return 100;
    case libopus: return 50;
    case ac3:
    case eac3:
        return 100;
    case libvorbis: return 55;
    }
    return 60;
}

const QList<qint64>& VelkCodecID::supportedSampleRates() const
{
    // The order counts as well as the content, because choices are shown as listed. lossy is
    // lossless without 96000 and 88200; pcm has the same rates as lossless but puts 24000 before
    // 22050 and 12000 before 11025.
    static const QList<qint64> lossy{0, 44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};
    static const QList<qint64> pcm{0, 44100, 48000, 96000, 88200, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
    static const QList<qint64> lossless{0, 44100, 48000, 96000, 88200, 32000, 22050, 24000, 16000, 11025, 12000, 8000};
    static const QList<qint64> mp2Rates{0, 44100, 48000, 32000, 24000, 22050, 16000};
    // Opus encoders take 48, 24, 16, 12 and 8 kHz input, so 44100 is absent and a 44.1 kHz source
    // has to be resampled.
    static const QList<qint64> opus{0, 48000, 24000, 16000, 12000, 8000};
    static const QList<qint64> dolby{0, 44100, 48000, 32000};
    switch (value_) {
    case libmp3lame:
    case aac_at:
    case libvorbis:
        return lossy;
    case pcm_s16be:
    case pcm_s16le:
    case pcm_f32le:
    case pcm_s32le:
        return pcm;
    case alac_at:
    case flac:
        return lossless;
    case mp2: return mp2Rates;
    case libopus: return opus;
    case ac3:
    case eac3:
        return dolby;
    }
    return lossy;
}

const QList<VelkChannelLayout>& VelkCodecID::supportedChannelLayouts() const
{
    using L = VelkChannelLayout;
    // 3.0 and 2.1 both have three channels, so a check on channelCount() could not replace these
    // lists: aac takes 3.0 but not 2.1, and pcm the reverse.
    static const QList<L> basic{L::auto_, L::mono, L::stereo};
    static const QList<L> pcm{L::auto_, L::mono, L::stereo, L::stereo_lfe, L::surround_5_1, L::surround_7_1};
    // FLAC and Vorbis define no 2.1 layout: ffmpeg writes such a file with its
    // low-frequency channel in the place of a centre channel.
    static const QList<L> flacLayouts{L::auto_, L::mono, L::stereo, L::surround_5_1, L::surround_7_1};
    static const QList<L> aac{L::auto_, L::mono, L::stereo, L::stereo_3_0, L::surround_5_1, L::surround_7_1};
    // ffmpeg's own ALAC encoder, which runs for alac_at on Linux, refuses the
    // 2.1 and 5.1(side) layouts, so they are not offered.
    static const QList<L> alac{L::auto_, L::mono, L::stereo, L::stereo_3_0, L::surround_7_1};
    // ffmpeg's AC-3 and E-AC-3 encoders go no further than 5.1, so 7.1 is not offered.
    static const QList<L> dolby{L::auto_, L::mono, L::stereo, L::stereo_lfe, L::surround_5_1};
    static const QList<L> vorbis{L::auto_, L::mono, L::stereo, L::stereo_3_0};
    switch (value_) {
    case libmp3lame:
    case mp2:
    case libopus:
        return basic;
    case pcm_s16be:
    case pcm_s16le:
    case pcm_f32le:
    case pcm_s32le:
        return pcm;
    case flac:
        return flacLayouts;
    case aac_at: return aac;
    case alac_at: return alac;
    case ac3:
    case eac3:
        return dolby;
    case libvorbis: return vorbis;
    }
    return basic;
}

const QList<qint64>& VelkCodecID::supportedBitrates() const
{
    // Empty rather than holding a single 0, so a caller must not read the first entry unchecked.
    static const QList<qint64> none;
    // The MPEG bit-rate sets have neither 288 nor 352 kbit/s: LAME writes
    // 288 as 256, ffmpeg's MP2 encoder refuses both.
    static const QList<qint64> mp3{320000, 256000, 224000, 192000, 160000, 128000, 96000, 64000, 32000};
    static const QList<qint64> mp2Rates{384000, 320000, 256000, 224000, 192000, 160000, 128000, 96000};
    // bitrate() answers 32000 for min and 320000 for max, neither of which is in this list, so a
    // default cannot be assumed to be found here.
    static const QList<qint64> aac{256000, 224000, 192000, 160000, 128000, 64000};
    static const QList<qint64> opus{384000, 352000, 320000, 288000, 256000, 224000,
                                    192000, 160000, 128000, 96000,  64000,  32000};
    // The one list that runs upwards: its first entry is its lowest.
    static const QList<qint64> dolby{32000,  40000,  48000,  56000,  64000,  80000,  96000,  112000, 128000, 160000,
                                     192000, 224000, 256000, 320000, 384000, 448000, 512000, 576000, 640000};
    // Here the defaults outside the list are 64000 and 112000, for min and medium.
    static const QList<qint64> vorbis{320000, 288000, 256000, 224000, 192000, 160000, 128000, 96000};
    switch (value_) {
    case libmp3lame: return mp3;
    case mp2: return mp2Rates;
    case aac_at: return aac;
    case libopus: return opus;
    case ac3:
    case eac3:
        return dolby;
    case libvorbis: return vorbis;
    case pcm_s16be:
    case pcm_s16le:
    case pcm_f32le:
    case pcm_s32le:
    case alac_at:
    case flac:
        return none;
    }
    return none;
}

const QList<VelkBitrateMode>& VelkCodecID::supportedModes() const
{
    static const QList<VelkBitrateMode> none;
    static const QList<VelkBitrateMode> constantOnly{VelkBitrateMode::CBR};
    // CBR leads here as in constantOnly, so it is the first mode of every encoder that has modes.
    static const QList<VelkBitrateMode> both{VelkBitrateMode::CBR, VelkBitrateMode::VBR};
    switch (value_) {
    case mp2:
    case ac3:
    case eac3:
        return constantOnly;
    case libmp3lame:
    case aac_at:
    case libopus:
    case libvorbis:
        return both;
    case pcm_s16be:
    case pcm_s16le:
    case pcm_f32le:
    case pcm_s32le:
    case alac_at:
    case flac:
        return none;
    }
    return none;
}

// A level takes effect only when it equals one of the five named values: AudioQuality(50) matches
// no inner case and gets 128000. That figure is also the low level of libmp3lame, the medium of
// aac_at and the high of libvorbis and libopus, so it does not identify a level across encoders.
qint64 VelkCodecID::bitrate(AudioQuality quality) const
{
    switch (value_) {
    case libmp3lame:
        switch (quality.rawValue()) {
        case AudioQuality::min: return 64000;
        case AudioQuality::low: return 128000;
        case AudioQuality::medium: return 192000;
        case AudioQuality::high: return 256000;
        case AudioQuality::max: return 320000;
        default: return 128000;
        }
    case aac_at:
        switch (quality.rawValue()) {
        case AudioQuality::min: return 32000;
        case AudioQuality::low: return 64000;
        case AudioQuality::medium: return 128000;
        case AudioQuality::high: return 192000;
        case AudioQuality::max: return 320000;
        default: return 128000;
        }
    case alac_at:
        // alac_at is the one encoder that answers 0, so a caller that divides by the result has to
        // check it.
        return 0;
    // Each level its own bitrate, so that the level can be read back from
    // a format; high keeps the 128 kbit/s that every level once set, so a
    // stored format reads as it always did.
    case libvorbis:
        switch (quality.rawValue()) {
        case AudioQuality::min: return 64000;
        case AudioQuality::low: return 96000;
        case AudioQuality::medium: return 112000;
        case AudioQuality::high: return 128000;
        case AudioQuality::max: return 320000;
        default: return 128000;
        }
    case libopus:
        switch (quality.rawValue()) {
        case AudioQuality::min: return 32000;
        case AudioQuality::low: return 64000;
        case AudioQuality::medium: return 96000;
        case AudioQuality::high: return 128000;
        case AudioQuality::max: return 256000;
        default: return 128000;
        }
    // mp2, ac3, eac3, flac and the PCM encoders ignore the level. For flac and PCM the figure does
    // not mean that a bitrate can be chosen, since their supportedBitrates() is empty.
    default:
        return 128000;
    }
}
