#include "support/MediaValues.h"

#include "services/tools/FFMpegConversion.h"

#include <gtest/gtest.h>

using namespace FFMpegService;
using namespace MediaValues;

namespace {

VelkMediaFormat format(VelkFormatID container, VelkCodecID codec, qint64 sampleRate = 0,
                       VelkChannelLayout layout = VelkChannelLayout::auto_, VelkBitrateMode mode = VelkBitrateMode::CBR,
                       qint64 bitrate = 320000)
{
    return outputFormat(container, codec, sampleRate, layout, mode, bitrate);
}

QStringList split(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

using F = VelkFormatID;
using C = VelkCodecID;
using L = VelkChannelLayout;
using M = VelkBitrateMode;

TEST(ConversionArguments, CoverPictureFollowsTheContainer)
{
    struct Case { VelkFormatID container; VelkCodecID codec; qint64 pictureWidth; const char* expected; };
    const Case cases[] = {
        {F::mp3, C::libmp3lame, 600, "-map 0:1 -c:v copy -map_metadata 0 -map 0:0 -c:a libmp3lame -b:a 320k"},
        {F::m4a, C::alac_at, 600, "-map 0:1 -c:v copy -map_metadata 0 -map 0:0 -c:a alac"},
        {F::flac_f, C::flac, 600, "-map 0:1 -c:v copy -map_metadata 0 -map 0:0 -c:a flac"},
        // AIFF keeps a picture only inside an ID3v2 tag.
        {F::aiff, C::pcm_s16be, 600, "-map 0:1 -c:v copy -write_id3v2 1 -map_metadata 0 -map 0:0 -c:a pcm_s16be"},
        // A picture without a size is re-encoded.
        {F::m4a, C::aac_at, 0, "-map 0:1 -c:v mjpeg -q:v 2 -map_metadata 0 -map 0:0 -c:a aac -b:a 320k"},
        // These containers take no picture.
        {F::wav, C::pcm_s16le, 600, "-map_metadata 0 -map 0:0 -c:a pcm_s16le"},
        {F::oga, C::libvorbis, 600, "-map_metadata 0 -map 0:0 -c:a libvorbis -b:a 320k"},
        {F::mp2, C::mp2, 0, "-map_metadata 0 -map 0:0 -c:a mp2 -b:a 320k"},
        {F::opus_f, C::libopus, 600, "-map_metadata 0 -map 0:0 -c:a libopus -vbr off -b:a 320k"},
        // Matroska keeps a cover as an attached file, never as a picture
        // stream, which would play as a video track; without the picture's
        // bytes there is nothing to attach.
        {F::mka, C::flac, 600, "-map_metadata 0 -map 0:0 -c:a flac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(codecArguments(format(c.container, c.codec), audioWithCover(c.pictureWidth)), split(c.expected));
    }
}

TEST(ConversionArguments, EncoderRateLayoutAndRateControl)
{
    struct Case { VelkMediaFormat format; const char* expected; };
    const Case cases[] = {
        {format(F::mp3, C::libmp3lame), "-c:a libmp3lame -b:a 320k"},
        {format(F::wav, C::pcm_f32le, 48000, L::stereo), "-c:a pcm_f32le -ar 48000 -channel_layout stereo"},
        {format(F::mka, C::ac3, 44100, L::surround_5_1, M::CBR, 448000), "-c:a ac3 -ar 44100 -channel_layout 5.1(side) -b:a 448k"},
        {format(F::m4a, C::aac_at, 0, L::mono, M::CBR, 128000), "-c:a aac -channel_layout mono -b:a 128k"},
        {format(F::opus_f, C::libopus, 0, L::auto_, M::CBR, 128000), "-c:a libopus -vbr off -b:a 128k"},
        // Lossless encoders get no rate control, whatever mode and bitrate say.
        {format(F::flac_f, C::flac, 0, L::auto_, M::VBR, 320000), "-c:a flac"},
        {format(F::m4a, C::alac_at, 0, L::auto_, M::VBR, 320000), "-c:a alac"},
        {format(F::wav, C::pcm_s16le, 0, L::auto_, M::CBR, 320000), "-c:a pcm_s16le"},
        // Whole kilobits.
        {format(F::m4a, C::aac_at, 0, L::auto_, M::CBR, 128999), "-c:a aac -b:a 128k"},
        // Variable bit rate: the level the bitrate names on the encoder's scale,
        // the level a format reads (high) when the bitrate names none or several.
        {format(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 320000), "-c:a libmp3lame -q:a 0"},
        {format(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 64000), "-c:a libmp3lame -q:a 9"},
        {format(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 300000), "-c:a libmp3lame -q:a 2"},
        {format(F::m4a, C::aac_at, 0, L::auto_, M::VBR, 32000), "-c:a aac -q:a 0.1"},
        {format(F::oga, C::libvorbis, 0, L::auto_, M::VBR, 128000), "-c:a libvorbis -q:a 7"},
        {format(F::oga, C::libopus, 0, L::auto_, M::VBR, 96000), "-c:a libopus -compression_level 8 -b:a 96k"},
        {format(F::oga, C::libopus, 0, L::auto_, M::VBR, 128000), "-c:a libopus -compression_level 10 -b:a 128k"},
        // No quality scale: the bitrate is kept instead of an ignored "-q:a".
        {format(F::mka, C::ac3, 0, L::auto_, M::VBR, 192000), "-c:a ac3 -b:a 192k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(codecArguments(c.format, audio()), split("-map_metadata 0 -map 0:0") + split(c.expected));
    }
}

// A stored format can hold any number; none of these reaches ffmpeg.
TEST(ConversionArguments, StoredValuesNoEncoderTakesFallBackToTheDefaults)
{
    struct Case { VelkMediaFormat format; const char* expected; };
    const Case cases[] = {
        {format(F::mp3, C::libmp3lame, -44100), "-c:a libmp3lame -b:a 320k"},
        {format(F::opus_f, C::libopus, 44100, L::auto_, M::CBR, 128000), "-c:a libopus -vbr off -b:a 128k"},
        {format(F::oga, C::libvorbis, 384000), "-c:a libvorbis -b:a 320k"},
        {format(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 1000000000000000000), "-c:a libmp3lame -b:a 320k"},
        {format(F::m4a, C::aac_at, 0, L::auto_, M::CBR, -5), "-c:a aac -b:a 256k"},
        // The default of AC-3 is 32 kbit/s, raised to what two channels need.
        {format(F::mka, C::ac3, 0, L::auto_, M::CBR, 700000), "-c:a ac3 -b:a 48k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(codecArguments(c.format, audio()), split("-map_metadata 0 -map 0:0") + split(c.expected));
    }
}

TEST(ConversionArguments, StreamsOfMoviesAndHandMadeResults)
{
    VelkMediaInfo movie;
    movie.streams = {stream(0, VelkStreamType::video, 1920), stream(1, VelkStreamType::audio),
                     stream(2, VelkStreamType::audio)};
    EXPECT_EQ(codecArguments(format(F::mka, C::flac), movie), split("-map_metadata 0 -map 0:1 -c:a flac"));

    VelkMediaInfo silent;
    EXPECT_EQ(codecArguments(format(F::wav, C::pcm_s16le), silent), split("-map_metadata 0 -c:a pcm_s16le"));
}

TEST(ConversionArguments, WholeListReadsNamesAsFiles)
{
    const QUrl input = QUrl::fromLocalFile("/music/-odd:name.mp3");
    const QUrl output = QUrl::fromLocalFile("/out/-odd:name.m4a");
    const QStringList arguments = conversionArguments(input, audioWithCover(0), format(F::m4a, C::aac_at), output);
    EXPECT_EQ(arguments,
              split("-hide_banner -fflags +genpts -err_detect ignore_err -max_error_rate 1.0 -c:v mjpeg -i")
                  + QStringList("file:/music/-odd:name.mp3")
                  + split("-map 0:1 -c:v mjpeg -q:v 2 -map_metadata 0 -map 0:0 -c:a aac -b:a 320k -progress pipe:1")
                  + QStringList({"file:/out/-odd:name.m4a", "-y"}));

    // A picture of known size, or a file that also holds video, needs no hint.
    VelkMediaInfo movieWithCover = audioWithCover(0);
    movieWithCover.streams << stream(2, VelkStreamType::video, 640);
    EXPECT_EQ(conversionArguments(input, movieWithCover, format(F::mp3, C::libmp3lame), output).mid(7, 2),
              QStringList({"-i", "file:/music/-odd:name.mp3"}));
}

} // namespace
