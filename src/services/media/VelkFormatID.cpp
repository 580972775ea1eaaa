/*
 * Describes the output containers: their names, extensions and the encoders each can hold. A
 * container leads through supportedCodecs() to VelkCodecID values, which in turn answer for rates,
 * layouts and bitrates. The raw value serves both as stored text and as file extension, so
 * changing one changes the other.
 */
#include "services/media/VelkFormatID.h"

QString VelkFormatID::rawValue() const
{
    switch (value_) {
    case aiff: return QStringLiteral("aiff");
    case mp2: return QStringLiteral("mp2");
    case mp3: return QStringLiteral("mp3");
    case m4a: return QStringLiteral("m4a");
    // The suffix of flac_f and opus_f is not part of the text: fromRawValue("flac") finds flac_f,
    // while "flac_f" finds nothing.
    case flac_f: return QStringLiteral("flac");
    case wav: return QStringLiteral("wav");
    case oga: return QStringLiteral("oga");
    case mka: return QStringLiteral("mka");
    case opus_f: return QStringLiteral("opus");
    }
    return QStringLiteral("mp3");
}

const QList<VelkFormatID>& VelkFormatID::allCases()
{
    static const QList<VelkFormatID> cases{aiff, mp2, mp3, m4a, flac_f, wav, oga, mka, opus_f};
    return cases;
}

QString VelkFormatID::fileExtension() const
{
    return rawValue();
}

QString VelkFormatID::description() const
{
    switch (value_) {
    case aiff: return QStringLiteral("Audio IFF");
    case mp2: return QStringLiteral("MP2 Audio");
    case mp3: return QStringLiteral("MP3 Audio");
    case m4a: return QStringLiteral("MP4 Audio");
    case flac_f: return QStringLiteral("FLAC Audio");
    case wav: return QStringLiteral("Waveform Audio");
    case oga: return QStringLiteral("Ogg Audio");
    case mka: return QStringLiteral("Matroska Audio");
    case opus_f: return QStringLiteral("Ogg Opus");
    }
    return {};
}

const QList<VelkCodecID>& VelkFormatID::supportedCodecs() const
{
    using C = VelkCodecID;
    static const QList<C> aiffCodecs{C::pcm_s16be};
    static const QList<C> mp2Codecs{C::mp2};
    static const QList<C> mp3Codecs{C::libmp3lame};
    // The order sets the default: swapping these two would make ALAC the default for m4a.
    static const QList<C> m4aCodecs{C::aac_at, C::alac_at};
    static const QList<C> flacCodecs{C::flac};
    // The WAVE format holds little-endian samples only.
    static const QList<C> wavCodecs{C::pcm_s16le, C::pcm_s32le, C::pcm_f32le};
    static const QList<C> ogaCodecs{C::libvorbis, C::libopus, C::flac};
    // The one container that takes ac3 and eac3. Of the PCM encoders it takes pcm_s16le alone, and
    // mp2 is not offered.
    static const QList<C> mkaCodecs{C::aac_at, C::libmp3lame, C::ac3,       C::eac3,   C::libvorbis,
                                    C::flac,   C::pcm_s16le,  C::alac_at,   C::libopus};
    // libopus is also in the oga and mka lists, so the container cannot be worked out from the
    // encoder.
    static const QList<C> opusCodecs{C::libopus};
    switch (value_) {
    case aiff: return aiffCodecs;
    case mp2: return mp2Codecs;
    case mp3: return mp3Codecs;
    case m4a: return m4aCodecs;
    case flac_f: return flacCodecs;
    case wav: return wavCodecs;
    case oga: return ogaCodecs;
    case mka: return mkaCodecs;
    case opus_f: return opusCodecs;
    }
    return mp3Codecs;
}
