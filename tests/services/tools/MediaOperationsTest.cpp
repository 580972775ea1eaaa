// Every operation end to end, with the real ffmpeg on files made when the
// suite starts.
#include "ExportSegments.h"
#include "FailureOf.h"
#include "KeepGoing.h"
#include "MediaFixtures.h"
#include "support/MediaValues.h"

#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "platform/StandardPaths.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/Loudness.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/SegmentExport.h"
#include "services/tools/SilenceDetection.h"
#include "services/tools/WaveformSamples.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>

#include <clocale>
#include <cmath>
#include <memory>

using namespace FFMpegService;
using halyard::test::awaitFuture;

namespace {

// Fixes the last argument at 192000, so a case states just container, codec, rate, layout and
// mode. A rate of 0 and the layout auto_ make no request: the AIFF case below leaves both out and
// expects the 44100 Hz and two channels of the tone.
VelkMediaFormat outputFormat(VelkFormatID container, VelkCodecID codec, qint64 sampleRate = 0,
                             VelkChannelLayout layout = VelkChannelLayout::auto_,
                             VelkBitrateMode mode = VelkBitrateMode::CBR)
{
    return MediaValues::outputFormat(container, codec, sampleRate, layout, mode, 192000);
}

// A file that can't be opened gives an empty array, the same as an empty file. Callers compare
// with text that isn't empty, so a file that has vanished fails their check too.
QByteArray contentOf(const QUrl& file)
{
    QFile f(file.toLocalFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Points the temporary folder at one of the test's own while it lives, so that
// what other test programs running alongside leave there does not count.
class OwnTemporaryFolder
{
public:
    // The environment belongs to the whole process, so the switch also reaches the tools started
    // while the object lives. The old value is saved by the initialisers, before the body
    // overwrites it.
    OwnTemporaryFolder()
        : wasSet_(qEnvironmentVariableIsSet("TMPDIR"))
        , saved_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", folder_.path().toLocal8Bit());
    }
    // The body runs before the members are destroyed, so TMPDIR points back to its old value by
    // the time folder_ deletes its directory.
    ~OwnTemporaryFolder()
    {
        if (wasSet_)
            qputenv("TMPDIR", saved_);
        else
            qunsetenv("TMPDIR");
    }

    QString path() const { return folder_.path(); }
    // Subfolders are listed as well as files, so a working folder left behind counts too.
    QStringList filesLeft() const { return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

private:
    QTemporaryDir folder_; // made in the real temporary folder, before the switch
    // Needed beside saved_, because qgetenv gives an empty array both for a variable that is unset
    // and for one set to nothing.
    bool wasSet_;
    QByteArray saved_;
};

// The input files are made once and shared by the tests, so a test must not change them. Outputs
// go to a folder of the test's own: GoogleTest builds a new fixture object for each test, and with
// it a new out.
class MediaOperations : public ::testing::Test
{
protected:
    // The order matters: cover.mp3 is built from the tone and cover.jpg, so both must exist before
    // it.
    static void SetUpTestSuite()
    {
        files = std::make_unique<MediaFixtures>();
        // A name ffmpeg would take for an option and a protocol.
        tone = files->tone("-tone:1.wav", 3);
        longTone = files->tone("long.wav", 10);
        files->make("cover.jpg", {"-f", "lavfi", "-i", "color=c=red:s=64x64:d=1", "-frames:v", "1"});
        // The file: prefix makes ffmpeg take the rest as a path, whatever colon the name holds.
        // Sound comes from the first input and the picture from the second. Copying the video
        // stream keeps it as JPEG, which the cover test later finds under the codec name mjpeg,
        // and attached_pic marks it as a cover instead of a film.
        withCover = files->make("cover.mp3", {"-i", files->path("-tone:1.wav").prepend("file:"), "-i",
                                              files->path("cover.jpg"), "-map", "0:a", "-map", "1:v", "-c:v", "copy",
                                              "-disposition:v", "attached_pic", "-metadata", "title=Harbour"});
        // Noise compresses badly, so the size of an encoded file follows the quality setting
        // closely. A pure tone would show far less difference.
        noise = files->make("noise.wav", {"-f", "lavfi", "-i", "anoisesrc=d=5:c=pink:r=44100:a=0.3", "-ac", "2"});
        // Sound in [0, 1), [2, 3) and [4, 5); silence between.
        gaps = files->make("gaps.wav", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*440*t)*lt(mod(t\\,2)\\,1):s=44100:d=5"});
        // Three seconds of digital silence, which the silence test expects back as the single
        // stretch from 0 to 3.
        silent = files->make("silent.wav", {"-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t", "3"});
    }
    // Destroys the fixtures when the suite ends; as a static member they would otherwise live
    // until the program exits.
    static void TearDownTestSuite() { files.reset(); }

    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a folder
    // to write to.
    void SetUp() override { ASSERT_TRUE(out.isValid()); }

    // Builds the address and creates nothing, neither the file nor a folder named in it. The test
    // with the vanished folder relies on that.
    QUrl output(const QString& name) const { return QUrl::fromLocalFile(out.filePath(name)); }

    static inline std::unique_ptr<MediaFixtures> files;
    static inline QUrl tone, longTone, withCover, noise, gaps, silent;
    QTemporaryDir out;
};

TEST_F(MediaOperations, ConvertsToEveryContainer)
{
    using F = VelkFormatID;
    using C = VelkCodecID;
    using L = VelkChannelLayout;
    // The format asked for, then what probing the written file must report. The codec is the name
    // of the coded format and not of the encoder: libmp3lame gives mp3 and aac_at gives aac.
    struct Case { VelkMediaFormat format; const char* codec; qint64 rate; qint64 channels; };
    const Case cases[] = {
        {outputFormat(F::aiff, C::pcm_s16be), "pcm_s16be", 44100, 2},
        {outputFormat(F::mp2, C::mp2, 48000, L::mono), "mp2", 48000, 1},
        {outputFormat(F::mp3, C::libmp3lame, 22050, L::mono, VelkBitrateMode::VBR), "mp3", 22050, 1},
        {outputFormat(F::m4a, C::aac_at, 48000, L::stereo), "aac", 48000, 2},
        {outputFormat(F::m4a, C::alac_at, 0, L::surround_7_1), "alac", 44100, 8},
        {outputFormat(F::flac_f, C::flac, 96000, L::surround_5_1), "flac", 96000, 6},
        {outputFormat(F::wav, C::pcm_f32le, 8000, L::mono), "pcm_f32le", 8000, 1},
        {outputFormat(F::oga, C::libvorbis, 0, L::stereo_3_0), "vorbis", 44100, 3},
        {outputFormat(F::mka, C::eac3, 32000, L::surround_5_1), "eac3", 32000, 6},
        // Opus has no 44.1 kHz: ffmpeg takes the nearest rate it has.
        {outputFormat(F::opus_f, C::libopus), "opus", 48000, 2},
    };
    const VelkMediaInfo source = awaitFuture(mediaInfo(tone));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.description().toStdString());
        // The leading dash and the colon put the same strain on the output name as on the tone's.
        // The codec is part of the name because two cases are m4a, and convert refuses an output
        // that already exists.
        const QUrl written = output("-out:" + c.format.codecID.rawValue() + "." + c.format.formatID.fileExtension());
        awaitFuture(convert(tone, source, c.format, written, keepGoing));
        const VelkMediaInfo result = awaitFuture(mediaInfo(written));
        // Fatal, because the lines below index streams[0]. It also shows that nothing but the one
        // sound stream was written.
        ASSERT_EQ(result.streams.size(), 1);
        EXPECT_EQ(result.streams[0].codecName, c.codec);
        EXPECT_EQ(result.streams[0].sampleRate, c.rate);
        EXPECT_EQ(result.streams[0].channels, c.channels);
        // Coded formats work in whole frames and add padding, so the length is not exact: one MP2
        // frame at 48000 Hz is 1152 / 48000 = 0.024 s.
        EXPECT_NEAR(result.format.duration, 3.0, 0.1);
    }

    // Every choice left to ffmpeg and the output's extension.
    const QUrl quick = output("quick.flac");
    awaitFuture(quickConvert(tone, quick));
    EXPECT_EQ(awaitFuture(mediaInfo(quick)).streams[0].codecName, "flac");
}

TEST_F(MediaOperations, CoverPictureAndTagsAreCarriedWhereTheContainerTakesThem)
{
    using F = VelkFormatID;
    using C = VelkCodecID;
    struct Case { VelkMediaFormat format; bool keepsPicture; };
    const Case cases[] = {
        {outputFormat(F::mp3, C::libmp3lame), true}, {outputFormat(F::m4a, C::aac_at), true},
        {outputFormat(F::flac_f, C::flac), true},    {outputFormat(F::aiff, C::pcm_s16be), true},
        {outputFormat(F::mka, C::libvorbis), true},  {outputFormat(F::wav, C::pcm_s16le), false},
        {outputFormat(F::oga, C::libvorbis), false}, {outputFormat(F::opus_f, C::libopus), false},
        {outputFormat(F::mp2, C::mp2), false},
    };
    const VelkMediaInfo source = awaitFuture(mediaInfo(withCover));
    // Without a picture in the source, the cases that expect none would pass without proving
    // anything.
    ASSERT_TRUE(source.hasImage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.formatID.rawValue().toStdString());
        const QUrl written = output("cover." + c.format.formatID.fileExtension());
        awaitFuture(convert(withCover, source, c.format, written, keepGoing));
        const VelkMediaInfo result = awaitFuture(mediaInfo(written));
        // Looks at the streams themselves, so the picture is found even where the probe offers no
        // artwork.
        const bool hasPicture = std::any_of(result.streams.begin(), result.streams.end(),
                                            [](const VelkStreamInfo& s) { return s.codecName == "mjpeg"; });
        EXPECT_EQ(hasPicture, c.keepsPicture);
        if (c.keepsPicture) {
            // For Matroska the picture stream alone is enough; the other containers that keep a
            // picture must also have it reported as artwork.
            EXPECT_TRUE(result.artwork.has_value() || c.format.formatID == F::mka);
        }
        // The containers that keep a picture also hold the tags as the
        // container's own (Ogg keeps them with the stream instead).
        if (c.keepsPicture) {
            // The key may be in lower or upper case, depending on the container. With neither
            // present the value is empty and the check fails.
            EXPECT_EQ(result.format.tags.value("title", result.format.tags.value("TITLE")), "Harbour");
        }
    }
}

TEST_F(MediaOperations, HigherVariableQualityGivesTheLargerFile)
{
    using C = VelkCodecID;
    const VelkMediaInfo source = awaitFuture(mediaInfo(noise));
    for (const C codec : {C::libmp3lame, C::aac_at}) {
        SCOPED_TRACE(codec.rawValue().toStdString());
        // The level is part of the file name, so the two runs for a codec don't collide. Both
        // codecs go into the same container, leaving the level as the one thing that differs
        // between the sizes compared.
        const auto sizeAt = [&](AudioQuality level) {
            VelkMediaFormat format = outputFormat(VelkFormatID::mka, codec, 0, VelkChannelLayout::auto_,
                                                  VelkBitrateMode::VBR);
            format.setQuality(level);
            const QUrl written = output(codec.rawValue() + QString::number(level.rawValue()) + ".mka");
            awaitFuture(convert(noise, source, format, written, keepGoing));
            return QFileInfo(written.toLocalFile()).size();
        };
        // The best quality must give more than twice the bytes of the lowest, so a setting that is
        // ignored, giving equal sizes, fails.
        EXPECT_GT(sizeAt(AudioQuality::max), sizeAt(AudioQuality::min) * 2);
    }
}

TEST_F(MediaOperations, SegmentsKeepTheirLengthToAFrame)
{
    using C = VelkCodecID;
    // The tolerance in seconds: one sample for PCM and FLAC, about 0.02 ms, and one coded frame
    // for the lossy formats, about 26 ms for MP3 (1152 / 44100) and 23 ms for Vorbis (1024 /
    // 44100).
    struct Case { VelkMediaFormat format; double frame; };
    const Case cases[] = {
        {outputFormat(VelkFormatID::wav, C::pcm_s16le), 1.0 / 44100},
        {outputFormat(VelkFormatID::flac_f, C::flac), 1.0 / 44100},
        {outputFormat(VelkFormatID::mp3, C::libmp3lame), 1152.0 / 44100},
        {outputFormat(VelkFormatID::oga, C::libvorbis), 1024.0 / 44100},
    };
    const VelkMediaInfo source = awaitFuture(mediaInfo(longTone));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.codecID.rawValue().toStdString());
        const QUrl written = output("part." + c.format.formatID.fileExtension());
        awaitFuture(cutSegment(longTone, source, segment(1.0, 3.5), c.format, written, keepGoing));
        // Decoded, so that encoder delay and padding, which the container's
        // own duration may count, are left out.
        EXPECT_NEAR(awaitFuture(extractSamples(written, 44100, keepGoing)).size() / 44100.0, 2.5, c.frame);
    }
}

// Three segments, levelled and faded, joined in order: each part of the result
// has the level of its segment.
TEST_F(MediaOperations, MergeJoinsSegmentsWithTheirLevelsAndFades)
{
    const VelkMediaInfo source = awaitFuture(mediaInfo(longTone));
    // The third argument is a linear gain: 0.5 is about -6 dB and 0.25 about -12 dB. In the merged
    // file the first segment fills 0 to 1 s, this one 1 to 2.5 s and the third 2.5 to 3.5 s. The
    // windows measured below follow from these positions.
    ExportSegment second = segment(2, 3.5, 0.5);
    second.fadeIn = true;
    second.fadeInDuration = 0.5;
    ExportSegment third = segment(5, 6, 0.25);
    third.fadeOut = true;
    third.fadeOutDuration = 0.5;
    const QUrl merged = output("merged.wav");
    awaitFuture(cutAndConcat(longTone, source, {segment(0, 1), second, third},
                             outputFormat(VelkFormatID::wav, VelkCodecID::pcm_s16le), merged, keepGoing));
    const VelkMediaInfo result = awaitFuture(mediaInfo(merged));
    // 1 + 1.5 + 1 = 3.5 s, exact to a sample: the joins neither overlap nor leave a gap.
    EXPECT_NEAR(result.format.duration, 3.5, 1.0 / 44100);

    // Cuts the window out of the merged file and measures the piece, as measureVolume takes a
    // whole file. PCM output keeps a lossy encoder from shifting the peak.
    const auto peakOf = [&](double from, double to) {
        const QUrl part = output(QStringLiteral("part-%1.wav").arg(from));
        awaitFuture(cutSegment(merged, result, segment(from, to),
                               outputFormat(VelkFormatID::wav, VelkCodecID::pcm_s16le), part, keepGoing));
        return awaitFuture(measureVolume(part)).max;
    };
    const float full = awaitFuture(measureVolume(longTone)).max;
    EXPECT_NEAR(peakOf(0.1, 0.9), full, 0.5);
    // The fade-in runs from 1.0 to 1.5 s, so at 1.2 s the gain has reached 0.4, about -8 dB. With
    // the segment's own -6 dB the peak lies near 14 dB below full, well under the limit of 9.
    EXPECT_LT(peakOf(1.05, 1.2), full - 6.0 - 3.0); // inside the fade-in: below the segment's level
    // Starts after the fade-in ends at 1.5 s and stops before the join at 2.5 s.
    EXPECT_NEAR(peakOf(1.6, 2.4), full - 6.0, 0.5);
    // Lies between the join at 2.5 s and the start of the fade-out at 3.0 s, so just the segment's
    // gain counts.
    EXPECT_NEAR(peakOf(2.55, 2.95), full - 12.0, 0.5);
    // The last 0.05 s of a 0.5 s fade-out has a gain of at most 0.1, which is -20 dB. Added to the
    // segment's -12 dB that makes -32, just under the limit.
    EXPECT_LT(peakOf(3.45, 3.5), full - 30.0);
}

TEST_F(MediaOperations, SilenceDetectionFindsTheStretchesOfSound)
{
    // The result lists the stretches of sound, not the silences. Each silence here lasts 1 s,
    // longer than the 0.5 s minimum, and the tone's peak of 0.5, about -6 dB, is far above the -30
    // dB threshold.
    const QList<SoundStretch> stretches = awaitFuture(detectSilence(gaps, -30, 0.5, keepGoing));
    const QList<SoundStretch> expected{{0, 1}, {2, 3}, {4, 5}};
    // Fatal, because the loop indexes both lists by the expected size.
    ASSERT_EQ(stretches.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(stretches[i].start, expected[i].start, 0.01) << i;
        EXPECT_NEAR(stretches[i].end, expected[i].end, 0.01) << i;
    }

    // Silent throughout: no stretch qualifies, so the whole file is one.
    EXPECT_EQ(awaitFuture(detectSilence(silent, -30, 0.5, keepGoing)), (QList<SoundStretch>{{0, 3}}));
}

TEST_F(MediaOperations, WaveformSamplesAtTheRequestedRate)
{
    const OwnTemporaryFolder temporary;
    // If the temporary folder in use did not follow TMPDIR, the check for leftovers at the end
    // would look in the wrong place and pass for nothing.
    ASSERT_EQ(StandardPaths::temporaryDirectory(), temporary.path());
    const QList<float> samples = awaitFuture(extractSamples(tone, 1200, keepGoing));
    // Three seconds at 1200 samples a second make 3600, with two to spare for rounding in the
    // resampler.
    EXPECT_NEAR(samples.size(), 3 * 1200, 2);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GE(*low, -1.0f);
    EXPECT_LT(*high, 1.0f);
    EXPECT_GT(*high, 0.05f); // the tone is there, not silence
    // Must be checked while temporary is alive, since its destructor deletes the folder and
    // whatever is in it.
    EXPECT_TRUE(temporary.filesLeft().isEmpty()) << temporary.filesLeft().join(", ").toStdString();
}

TEST_F(MediaOperations, LoudnessPassesChangeAndMeasureTheLevel)
{
    const VelkVolumeMeasure before = awaitFuture(measureVolume(tone));
    EXPECT_NEAR(before.mean, before.max - 3.0, 0.5); // a sine's mean power lies 3 dB below its peak
    EXPECT_GT(before.totalSamples, 0);

    const VelkMediaInfo source = awaitFuture(mediaInfo(tone));
    const QUrl louder = output("louder.wav");
    // The gain is in decibels, so the peak must rise by the same 6.
    awaitFuture(adjustVolume(tone, 6, source, louder, keepGoing));
    EXPECT_NEAR(awaitFuture(measureVolume(louder)).max, before.max + 6, 0.3);

    // Normalised to -16 LUFS the tone is several dB louder than before.
    const QUrl normalised = output("normalised.wav");
    std::vector<double> ticks;
    // The callback collects the elapsed times and returns false to let the run go on; true would
    // cancel it. Capturing ticks by reference works because awaitFuture waits for the run before
    // ticks goes out of scope.
    awaitFuture(applyLoudnorm(tone, source, VelkLoudnessSettings::podcast(), normalised, [&ticks](double elapsed) {
        ticks.push_back(elapsed);
        return false;
    }));
    EXPECT_GT(awaitFuture(measureVolume(normalised)).mean, before.mean + 4);
    // ffmpeg's loudnorm filter can work at 192 kHz inside and pass that rate on, so the output has
    // to be brought back to the rate of the source.
    EXPECT_EQ(awaitFuture(mediaInfo(normalised)).streams[0].sampleRate, 44100);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
}

TEST_F(MediaOperations, StoppedAndFailedRunsLeaveNoOutput)
{
    const VelkMediaInfo source = awaitFuture(mediaInfo(longTone));
    const VelkMediaFormat mp3 = outputFormat(VelkFormatID::mp3, VelkCodecID::libmp3lame);

    const QUrl stopped = output("stopped.mp3");
    // Returning true from the callback cancels the run at its first tick. The ten-second input
    // gives the run something to stop.
    EXPECT_EQ(failureOf([&] { awaitFuture(convert(longTone, source, mp3, stopped, [](double) { return true; })); }),
              "Operation cancelled by user");
    EXPECT_FALSE(QFile::exists(stopped.toLocalFile()));

    const QUrl stoppedSegment = output("stopped.wav");
    // Cutting a segment is a separate path from convert, so it gets its own check for the same
    // message and the same clean-up.
    EXPECT_EQ(failureOf([&] {
                  awaitFuture(cutSegment(longTone, source, segment(0, 9),
                                         outputFormat(VelkFormatID::wav, VelkCodecID::pcm_s16le), stoppedSegment,
                                         [](double) { return true; }));
              }),
              "Operation cancelled by user");
    EXPECT_FALSE(QFile::exists(stoppedSegment.toLocalFile()));

    // Named like audio, holds text: ffmpeg fails.
    const QUrl notAudio = files->text("notes.wav", "these are not samples\n");
    const QUrl failed = output("failed.mp3");
    // The info passed is that of longTone, so ffmpeg itself is what meets the bad file, not a
    // probe in this test. Just the start of the message is compared, because ffmpeg's own words
    // follow it.
    EXPECT_TRUE(failureOf([&] { awaitFuture(convert(notAudio, source, mp3, failed, keepGoing)); })
                    .startsWith("Tool execution failed: ffmpeg: "));
    EXPECT_FALSE(QFile::exists(failed.toLocalFile()));
    // Set up only now, so the folder holds what the two sample extractions below leave there: one
    // that fails and one that is cancelled.
    const OwnTemporaryFolder temporary;
    EXPECT_THROW(awaitFuture(extractSamples(notAudio, 1200, keepGoing)), VelkError);
    EXPECT_EQ(failureOf([&] { awaitFuture(extractSamples(longTone, 1200, [](double) { return true; })); }),
              "Operation cancelled by user");
    EXPECT_TRUE(temporary.filesLeft().isEmpty());
}

TEST_F(MediaOperations, FilesThatExistedAreNeverTouched)
{
    const VelkMediaInfo source = awaitFuture(mediaInfo(tone));
    const QUrl existing = output("taken.mp3");
    {
        // The inner block closes the file, which writes out the buffered text before convert looks
        // at it.
        QFile file(existing.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier work");
    }
    EXPECT_EQ(failureOf([&] {
                  awaitFuture(convert(tone, source, outputFormat(VelkFormatID::mp3, VelkCodecID::libmp3lame), existing,
                                      keepGoing));
              }),
              "Output file already exists: taken.mp3");
    EXPECT_EQ(contentOf(existing), "earlier work");

    // An export overwrites, but one that fails leaves the earlier file alone.
    const QUrl notAudio = files->text("notes.wav", "these are not samples\n");
    // The target still holds the earlier text, so this run fails with something to lose. Comparing
    // the content afterwards shows that the old file was not emptied when the run began.
    EXPECT_THROW(awaitFuture(cutSegment(notAudio, source, segment(0, 1),
                                        outputFormat(VelkFormatID::mp3, VelkCodecID::libmp3lame), existing, keepGoing)),
                 VelkError);
    EXPECT_EQ(contentOf(existing), "earlier work");

    // Writing over the input itself is refused.
    EXPECT_EQ(failureOf([&] {
                  // Input and output are the same address, so here the overwriting that exports
                  // otherwise allow must give way.
                  awaitFuture(cutSegment(tone, source, segment(0, 1),
                                         outputFormat(VelkFormatID::wav, VelkCodecID::pcm_s16le), tone, keepGoing));
              }),
              "Output file already exists: -tone:1.wav");
    // Other tests read the same tone, so it has to be whole: still three seconds long.
    EXPECT_NEAR(awaitFuture(mediaInfo(tone)).format.duration, 3.0, 0.01);
}

TEST_F(MediaOperations, MissingInputOrOutputFolderIsAClearError)
{
    const VelkMediaInfo source = awaitFuture(mediaInfo(tone));
    const VelkMediaFormat wav = outputFormat(VelkFormatID::wav, VelkCodecID::pcm_s16le);
    const QUrl missing = files->url("gone.wav");
    // The info comes from the tone, which exists, so the missing input is first met by convert
    // itself.
    EXPECT_EQ(failureOf([&] { awaitFuture(convert(missing, source, wav, output("a.wav"), keepGoing)); }),
              "The file “gone.wav” couldn’t be opened because there is no such file.");
    EXPECT_EQ(failureOf([&] { awaitFuture(detectSilence(missing, -30, 0.5, keepGoing)); }),
              "The file “gone.wav” couldn’t be opened because there is no such file.");
    EXPECT_FALSE(QFile::exists(output("a.wav").toLocalFile()));

    const QUrl inVanishedFolder = output("vanished/a.wav");
    EXPECT_EQ(failureOf([&] {
                  awaitFuture(cutSegment(tone, source, segment(0, 1), wav, inVanishedFolder, keepGoing));
              }),
              "The file “a.wav” couldn’t be created: No such file or directory");
    // The missing folder is reported, not created on the way.
    EXPECT_FALSE(QDir(out.filePath("vanished")).exists());
}

// Numbers in arguments never follow the user's locale.
TEST_F(MediaOperations, ExportsUnderACommaDecimalLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale returns null and leaves the locale as it was, so the skip has nothing to
    // restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const QLocale savedLocale;
    // The C library and Qt keep separate locales, and either could turn 1.5 into "1,5", so both
    // are switched.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // Notes the arguments of each call, then hands it to the real runner. The test can thus check
    // both the text passed to ffmpeg and the files it writes.
    class Recording : public ToolRunner
    {
    public:
        QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
        {
            calls << arguments;
            return processRunner().start(tool, arguments, tick);
        }
        QList<QStringList> calls;
    } recording;

    const VelkMediaInfo source = awaitFuture(mediaInfo(longTone));
    ExportSegment half = segment(1.5, 3.25, 0.5);
    half.fadeIn = true;
    half.fadeInDuration = 0.25;
    const QUrl written = output("half.wav");
    awaitFuture(cutSegment(longTone, source, half, outputFormat(VelkFormatID::wav, VelkCodecID::pcm_s16le), written,
                           keepGoing, recording));
    const QList<SoundStretch> stretches = awaitFuture(detectSilence(gaps, -30.5, 0.5, keepGoing, recording));

    // Both locales are restored before the checks, because a failed ASSERT leaves the test at once
    // and would carry the German locale into the tests after it.
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(savedLocale);

    // One call for the cut and one for the detection, in that order. The probes are made without
    // the recorder and don't appear.
    ASSERT_EQ(recording.calls.size(), 2);
    EXPECT_EQ(recording.calls[0].mid(0, 2), QStringList({"-ss", "1.500"}));
    // The length of the segment, 3.25 - 1.5, with three decimals and a point.
    EXPECT_TRUE(recording.calls[0].contains("1.750"));
    // A gain of 0.5 is 20 * log10(0.5) = -6.02 dB, written with one decimal. Resetting the
    // timestamps comes first so that the fade, which has no start time of its own, begins with the
    // segment.
    EXPECT_TRUE(recording.calls[0].contains("asetpts=PTS-STARTPTS,volume=-6.0dB,afade=t=in:d=0.250"));
    EXPECT_TRUE(recording.calls[1].contains("silencedetect=n=-30.5dB:d=0.500"));
    EXPECT_NEAR(awaitFuture(mediaInfo(written)).format.duration, 1.75, 0.001);
    // ffmpeg prints its times with a decimal point, so finding the three stretches shows that
    // reading them back doesn't follow the locale either.
    EXPECT_EQ(stretches.size(), 3);
}

} // namespace
