// What the argument builders ask of the encoders for awkward sources. The
// real encoders' verdicts are in EveryFormatConvertsTest.
#include "support/MediaValues.h"

#include "services/tools/EncoderBitrates.h"
#include "services/tools/EncoderLayouts.h"
#include "services/tools/FormatFit.h"

#include <gtest/gtest.h>

using namespace MediaValues;

namespace {

using F = VelkFormatID;
using C = VelkCodecID;
using L = VelkChannelLayout;
using M = VelkBitrateMode;

FormatFit::SourceAudio source(qint64 rate, int channels, const char* layout = "")
{
    return {rate, channels, QString::fromLatin1(layout)};
}

TEST(FormatFit, BitratesTheEncodersTake)
{
    struct Case { const char* name; C codec; qint64 bitrate; qint64 rate; int channels; qint64 fitted; };
    const Case cases[] = {
        {"MP3 at 44.1 kHz: 288 is no MPEG-1 rate", C::libmp3lame, 288000, 44100, 2, 256000},
        {"MP3 at 22.05 kHz stops at 160", C::libmp3lame, 320000, 22050, 1, 160000},
        {"MP3 at 8 kHz stops at 64", C::libmp3lame, 320000, 8000, 2, 64000},
        {"MP3 below the set rises to its lowest", C::libmp3lame, 999, 44100, 2, 32000},
        {"MP2 352 is no layer II rate", C::mp2, 352000, 48000, 2, 320000},
        {"MP2 at 24 kHz stops at 160", C::mp2, 384000, 24000, 1, 160000},
        {"MP2 taken as it is", C::mp2, 384000, 44100, 1, 384000},
        {"Opus mono stops at 256", C::libopus, 384000, 48000, 1, 256000},
        {"Opus stereo takes 384", C::libopus, 384000, 48000, 2, 384000},
        {"Vorbis mono at 44.1 kHz", C::libvorbis, 320000, 44100, 1, 240000},
        {"Vorbis stereo at 44.1 kHz", C::libvorbis, 320000, 44100, 2, 320000},
        {"Vorbis mono at 8 kHz", C::libvorbis, 96000, 8000, 1, 42000},
        {"Vorbis 5.1 at 22.05 kHz", C::libvorbis, 96000, 22050, 6, 96000},
        {"Vorbis 7.1 at 48 kHz rises to its lowest", C::libvorbis, 96000, 48000, 8, 256000},
        {"AC-3 5.1 at 48 kHz", C::ac3, 32000, 48000, 6, 96000},
        {"E-AC-3 5.1 at 32 kHz", C::eac3, 32000, 32000, 6, 64000},
        {"AC-3 mono", C::ac3, 32000, 48000, 1, 32000},
        {"AAC clamps by itself", C::aac_at, 256000, 8000, 1, 256000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncoderBitrates::fitted(c.codec, c.bitrate, c.rate, c.channels), c.fitted);
    }
}

TEST(FormatFit, LayoutsOpusCanMap)
{
    struct Case { const char* layout; int channels; bool chosen; std::optional<QString> replacement; };
    const Case cases[] = {
        {"5.1(side)", 6, false, "5.1"}, {"7.1(wide)", 8, false, "7.1"}, {"5.0(side)", 5, false, "5.0"},
        {"2.1", 3, false, "stereo"},    {"4.0", 4, false, "quad"},      {"5.1", 6, false, std::nullopt},
        {"stereo", 2, false, std::nullopt},
        // Unknown layouts are what ffmpeg guesses from the count.
        {"", 4, false, "quad"},         {"", 2, false, std::nullopt},   {"", 0, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncoderLayouts::replacement(C::libopus, c.layout, c.channels, c.chosen), c.replacement) << c.layout;

    // Other encoders' own lists make ffmpeg mix a source down by itself; only
    // a picked layout outside them needs another.
    EXPECT_EQ(EncoderLayouts::replacement(C::libmp3lame, "5.1(side)", 6, false), std::nullopt);
    EXPECT_EQ(EncoderLayouts::replacement(C::libmp3lame, "5.1(side)", 6, true), "stereo");
    EXPECT_EQ(EncoderLayouts::replacement(C::alac_at, "5.1(side)", 6, true), "5.1");
    EXPECT_EQ(EncoderLayouts::replacement(C::ac3, "7.1(wide)", 8, true), "5.1(side)");
}

// ffmpeg mixes these into a layout ALAC takes with a channel fewer; taken one
// for one they keep every channel. The real encoder's result is in
// AwkwardSourcesTest.
TEST(FormatFit, LosslessKeepsEveryChannel)
{
    struct Case { C codec; const char* layout; int channels; std::optional<QString> oneForOne; };
    const Case cases[] = {
        {C::alac_at, "", 8, "7.1(wide)"},     {C::alac_at, "", 3, "3.0"},
        {C::alac_at, "", 7, "6.1(back)"},     {C::alac_at, "unknown", 8, "7.1(wide)"},
        {C::alac_at, "7.1", 8, "7.1(wide)"},  {C::alac_at, "octagonal", 8, "7.1(wide)"},
        {C::alac_at, "2.1", 3, "3.0"},        {C::alac_at, "3.1", 4, "4.0"},
        // Taken as they are, or mixed into more channels at their speakers.
        {C::alac_at, "", 2, std::nullopt},    {C::alac_at, "", 6, std::nullopt},
        {C::alac_at, "7.1(wide)", 8, std::nullopt}, {C::alac_at, "quad", 4, std::nullopt},
        {C::alac_at, "5.1(side)", 6, std::nullopt}, {C::alac_at, "", 0, std::nullopt},
        {C::alac_at, "", 12, std::nullopt},
        // A layout that claims another count than the stream has is left to ffmpeg.
        {C::alac_at, "7.1", 6, std::nullopt},
        {C::flac, "", 8, std::nullopt},       {C::pcm_s16le, "", 8, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.channels));
        EXPECT_EQ(EncoderLayouts::channelForChannel(c.codec, c.layout, c.channels), c.oneForOne);
    }
    const FormatFit::FittedFormat fitted
        = FormatFit::forConversion(outputFormat(F::m4a, C::alac_at), source(44100, 8));
    EXPECT_EQ(fitted.channelForChannel, "7.1(wide)");
    EXPECT_EQ(fitted.channelLayout, "");
    EXPECT_EQ(FormatFit::forConversion(outputFormat(F::m4a, C::alac_at, 0, L::stereo), source(44100, 8))
                  .channelForChannel,
              "") << "a picked layout is the user's";
}

TEST(FormatFit, ConversionsOfAwkwardSources)
{
    struct Case
    {
        const char* name;
        VelkMediaFormat format;
        FormatFit::SourceAudio source;
        C codec; qint64 rate; const char* layout; qint64 bitrate;
    };
    const Case cases[] = {
        {"Opus of a mono podcast", outputFormat(F::opus_f, C::libopus), source(44100, 1, "mono"),
         C::libopus, 0, "", 256000},
        {"Opus of an AC-3 5.1 film", outputFormat(F::opus_f, C::libopus, 0, L::auto_, M::CBR, 128000),
         source(48000, 6, "5.1(side)"), C::libopus, 0, "5.1", 128000},
        {"Ogg of a mono voice at 8 kHz", outputFormat(F::oga, C::libvorbis), source(8000, 1, "mono"),
         C::libvorbis, 0, "", 42000},
        // libvorbis has bitrates only up to 50 kHz: a 96 kHz source is written
        // at 48 kHz, where it has.
        {"Ogg of a 96 kHz master", outputFormat(F::oga, C::libvorbis), source(96000, 2, "stereo"),
         C::libvorbis, 48000, "", 320000},
        // In variable bit rate the quality scale works at any rate.
        {"Ogg VBR of a 96 kHz master", outputFormat(F::oga, C::libvorbis, 0, L::auto_, M::VBR, 128000),
         source(96000, 2, "stereo"), C::libvorbis, 0, "", 128000},
        // ffmpeg writes an 8 kHz source to MP2 at 16 kHz, where 384 is too much.
        {"MP2 of a telephone recording", outputFormat(F::mp2, C::mp2), source(8000, 1, "mono"), C::mp2, 0, "", 160000},
        {"MP2 picked at 22.05 kHz", outputFormat(F::mp2, C::mp2, 22050), source(44100, 2, "stereo"), C::mp2, 22050,
         "", 160000},
        // A 5.1 source mixed down to stereo by ffmpeg for LAME.
        {"MP3 of a 5.1 source", outputFormat(F::mp3, C::libmp3lame), source(48000, 6, "5.1(side)"), C::libmp3lame, 0,
         "", 320000},
        {"AC-3 5.1 at its lowest", outputFormat(F::mka, C::ac3, 0, L::auto_, M::CBR, 32000),
         source(48000, 6, "5.1(side)"), C::ac3, 0, "", 96000},
        {"AC-3 of 7.1: mixed down to 5.1 first", outputFormat(F::mka, C::ac3, 0, L::auto_, M::CBR, 32000),
         source(48000, 8, "7.1"), C::ac3, 0, "", 96000},
        // Values the sheet once offered and a stored format may still hold.
        {"stored MP3 288", outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 288000),
         source(44100, 2, "stereo"), C::libmp3lame, 0, "", 256000},
        {"stored MP2 352", outputFormat(F::mp2, C::mp2, 0, L::auto_, M::CBR, 352000), source(48000, 2, "stereo"),
         C::mp2, 0, "", 320000},
        {"stored big-endian WAV", outputFormat(F::wav, C::pcm_s16be), source(44100, 2, "stereo"), C::pcm_s16le, 0, "",
         320000},
        // AIFF is big-endian; only WAV is changed.
        {"AIFF stays big-endian", outputFormat(F::aiff, C::pcm_s16be), source(44100, 2, "stereo"), C::pcm_s16be, 0,
         "", 320000},
        {"stored Opus 5.1(side)", outputFormat(F::opus_f, C::libopus, 0, L::surround_5_1, M::CBR, 384000),
         source(44100, 2, "stereo"), C::libopus, 0, "5.1", 384000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormatFit::FittedFormat fitted = FormatFit::forConversion(c.format, c.source);
        EXPECT_EQ(fitted.codec, c.codec);
        EXPECT_EQ(fitted.sampleRate, c.rate);
        EXPECT_EQ(fitted.channelLayout, QString::fromLatin1(c.layout));
        EXPECT_EQ(fitted.bitrate, c.bitrate);
    }
}

TEST(FormatFit, ExportsOfAwkwardSources)
{
    struct Case { const char* name; VelkMediaFormat format; FormatFit::SourceAudio source; qint64 rate; qint64 bitrate; };
    const Case cases[] = {
        // An export names its rate and channel count: Ogg in mono at 8 kHz.
        {"Ogg mono at 8 kHz", outputFormat(F::oga, C::libvorbis, 8000, L::mono), source(44100, 2), 8000, 42000},
        {"Ogg of a 96 kHz source", outputFormat(F::oga, C::libvorbis), source(96000, 2), 48000, 320000},
        {"Opus mono", outputFormat(F::opus_f, C::libopus, 0, L::mono, M::CBR, 384000), source(48000, 2), 48000, 256000},
        // The bitrate pair goes to every encoder of an export, the lossless
        // ones included, as it is.
        {"FLAC", outputFormat(F::flac_f, C::flac), source(44100, 2), 44100, 320000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormatFit::FittedFormat fitted = FormatFit::forExport(c.format, c.source);
        EXPECT_EQ(fitted.sampleRate, c.rate);
        EXPECT_EQ(fitted.bitrate, c.bitrate);
    }
}

} // namespace
