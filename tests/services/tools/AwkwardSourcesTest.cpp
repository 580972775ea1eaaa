// Real files that trip a tool run up: a WAV without frames, covers large and
// small, a tag that is not UTF-8, Matroska that states no duration, silence.
#include "FailureOf.h"
#include "KeepGoing.h"
#include "MediaFixtures.h"
#include "support/MediaValues.h"

#include "core/VelkError.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/Loudness.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/SegmentExport.h"
#include "services/tools/SilenceDetection.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QFileInfo>

#include <memory>

using namespace FFMpegService;
using halyard::test::awaitFuture;

namespace {

using C = VelkCodecID;
using F = VelkFormatID;

// Tone, 1.5 s of silence, tone: sound in [0, 1) and [2.5, 3.5).
const QString toneGapToneOf3_5s = "aevalsrc=0.5*sin(2*PI*440*t)*(lt(t\\,1)+gte(t\\,2.5)):s=44100:d=3.5";

class AwkwardSources : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        files = std::make_unique<MediaFixtures>();
        files->make("empty.wav", {"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "0"});
        files->make("gaps.wav", {"-f", "lavfi", "-i", toneGapToneOf3_5s});
        files->make("tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2"});
        // Written as a recorder or a stream writes Matroska: no duration.
        files->make("gaps-live.mka", {"-f", "lavfi", "-i", toneGapToneOf3_5s, "-c:a", "flac", "-f", "matroska", "-live", "1"});
        files->make("tone-live.mka", {"-i", files->path("tone.wav"), "-c:a", "flac", "-f", "matroska", "-live", "1"});
        files->make("silence.wav", {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t", "2"});
        latin1Tagged = writeLatin1Title("gaps.wav", "latin1.wav");
    }
    static void TearDownTestSuite() { files.reset(); }

    void SetUp() override { ASSERT_TRUE(out.isValid()); }
    QUrl output(const QString& name) const { return QUrl::fromLocalFile(out.filePath(name)); }

    // The same audio with an INFO title in Latin-1, "Café", which ffmpeg
    // prints on standard error byte for byte.
    static QUrl writeLatin1Title(const QString& from, const QString& name)
    {
        files->make("placeholder-" + name, {"-i", files->path(from), "-metadata", "title=CafX"});
        QFile source(files->path("placeholder-" + name));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        const qsizetype at = bytes.indexOf("CafX");
        EXPECT_GE(at, 0);
        bytes[at + 3] = char(0xE9);
        QFile target(files->path(name));
        EXPECT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(bytes);
        return files->url(name);
    }

    static void expectSameStretches(const QList<SoundStretch>& actual, const QList<SoundStretch>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(actual[i].start, expected[i].start, 0.02) << i;
            EXPECT_NEAR(actual[i].end, expected[i].end, 0.02) << i;
        }
    }

    static inline std::unique_ptr<MediaFixtures> files;
    static inline QUrl latin1Tagged;
    QTemporaryDir out;
};

// ffmpeg reports success for a WAV whose data chunk is empty and leaves an
// output without sound; every container refuses it now, naming the file.
TEST_F(AwkwardSources, AWavWithoutFramesFailsEveryContainer)
{
    const QUrl empty = files->url("empty.wav");
    const VelkMediaInfo source = awaitFuture(mediaInfo(empty));
    ASSERT_TRUE(source.hasAudio());
    for (const F container : F::allCases()) {
        SCOPED_TRACE(container.rawValue().toStdString());
        const QUrl written = output("empty." + container.fileExtension());
        const VelkMediaFormat format = VelkMediaFormat::firstChoicesFor(container);
        EXPECT_EQ(failureOf([&] { awaitFuture(convert(empty, source, format, written, keepGoing)); }),
                  QString::fromUtf8("Data is empty: The file “empty.wav” holds no audio."));
        EXPECT_FALSE(QFile::exists(written.toLocalFile()));
    }
    ExportSegment segment;
    segment.end = 1;
    const QUrl exported = output("empty-part.mp3");
    EXPECT_EQ(failureOf([&] {
                  awaitFuture(cutSegment(empty, source, segment, VelkMediaFormat::firstChoicesFor(F::mp3), exported,
                                         keepGoing));
              }),
              QString::fromUtf8("Data is empty: The file “empty.wav” holds no audio."));
    EXPECT_FALSE(QFile::exists(exported.toLocalFile()));
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

// A cover is written as a cover (an attached picture, as Matroska keeps an
// attached file) where the container holds one, left out elsewhere, and never
// becomes a video track. The large one is a megapixel of noise.
TEST_F(AwkwardSources, CoversGoInAsCoversOrNotAtAll)
{
    files->make("short.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=0.5"});
    files->make("small.jpg", {"-f", "lavfi", "-i", "color=c=red:s=64x64:d=1", "-frames:v", "1"});
    files->make("large.png", {"-f", "lavfi", "-i", "nullsrc=s=1000x1000,geq=random(1)*255:128:128", "-frames:v", "1"});
    struct Source { const char* name; const char* picture; const char* codec; };
    const Source sources[] = {{"cover.mp3", "small.jpg", "libmp3lame"},
                              {"cover.m4a", "small.jpg", "aac"},
                              {"cover.flac", "large.png", "flac"}};
    for (const Source& s : sources) {
        files->make(s.name, {"-i", files->path("short.wav"), "-i", files->path(s.picture), "-map", "0:a", "-map", "1:v",
                             "-c:a", s.codec, "-c:v", "copy", "-disposition:v", "attached_pic"});
        const QUrl input = files->url(s.name);
        const VelkMediaInfo source = awaitFuture(mediaInfo(input));
        ASSERT_TRUE(source.hasImage()) << s.name;
        ASSERT_TRUE(source.artwork.has_value()) << s.name;
        for (const F container : F::allCases()) {
            SCOPED_TRACE(std::string(s.name) + " to " + container.rawValue().toStdString());
            const bool takesCover = container == F::mp3 || container == F::m4a || container == F::flac_f
                || container == F::aiff || container == F::mka;
            const QUrl written = output(QString::fromLatin1(s.name).replace('.', '-') + "." + container.fileExtension());
            awaitFuture(convert(input, source, VelkMediaFormat::firstChoicesFor(container), written, keepGoing));
            const VelkMediaInfo result = awaitFuture(mediaInfo(written));
            EXPECT_FALSE(result.hasVideo());
            EXPECT_EQ(result.hasImage(), takesCover);
            if (takesCover) {
                ASSERT_TRUE(result.artwork.has_value());
                EXPECT_EQ(result.artwork->size(), source.artwork->size());
            }
        }
    }
}

// A tag in Latin-1 makes ffmpeg print bytes that are not UTF-8: the reports
// around them read as for the untagged file, and a failure says why.
TEST_F(AwkwardSources, ALatin1TagChangesNoReport)
{
    const QUrl plain = files->url("gaps.wav");
    expectSameStretches(awaitFuture(detectSilence(latin1Tagged, -30, 0.5, keepGoing)),
                        awaitFuture(detectSilence(plain, -30, 0.5, keepGoing)));
    const VelkVolumeMeasure tagged = awaitFuture(measureVolume(latin1Tagged));
    const VelkVolumeMeasure untagged = awaitFuture(measureVolume(plain));
    EXPECT_EQ(tagged.mean, untagged.mean);
    EXPECT_EQ(tagged.max, untagged.max);

    // No container has this extension.
    const QString failure = failureOf([&] { awaitFuture(quickConvert(latin1Tagged, output("latin1.nosuchformat"))); });
    EXPECT_TRUE(failure.startsWith("Tool execution failed: ffmpeg: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("Unable to find a suitable output format")) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QString::fromUtf8("Caf\uFFFD"))) << failure.toStdString();
    EXPECT_FALSE(failure.contains("version")) << "the banner";
    EXPECT_FALSE(QFile::exists(output("latin1.nosuchformat").toLocalFile()));
}

// Matroska written by a recorder states no duration: the sound after the
// last silence is kept, and a file without silence is one stretch over its
// real length, as for the same audio in WAV.
TEST_F(AwkwardSources, MatroskaWithoutADurationDetectsAsWav)
{
    struct Case { const char* live; const char* wav; };
    for (const Case& c : {Case{"gaps-live.mka", "gaps.wav"}, Case{"tone-live.mka", "tone.wav"}}) {
        SCOPED_TRACE(c.live);
        ASSERT_EQ(awaitFuture(mediaInfo(files->url(c.live))).format.duration, 0) << "the fixture states a duration";
        expectSameStretches(awaitFuture(detectSilence(files->url(c.live), -30, 0.5, keepGoing)),
                            awaitFuture(detectSilence(files->url(c.wav), -30, 0.5, keepGoing)));
    }
}

// A silence that runs to the end of the audio ends no stretch after it, also
// where the container states a longer length than is decoded: an MP3's
// padding, an ADTS file's length estimated from its silent start, an MP3
// whose Xing header claims ten times its frames.
TEST_F(AwkwardSources, SilenceToTheEndAddsNoStretchAfterIt)
{
    files->make("padded.mp3", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*440*t)*lt(t\\,3):s=44100:d=4",
                               "-c:a", "libmp3lame"});
    files->make("estimated.aac", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*440*t)*between(t\\,1\\,2):s=44100:d=3",
                                  "-c:a", "aac", "-f", "adts"});
    files->make("honest.mp3", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*440*t)*lt(t\\,2):s=44100:d=3",
                               "-c:a", "libmp3lame"});
    QFile honest(files->path("honest.mp3"));
    ASSERT_TRUE(honest.open(QIODevice::ReadOnly));
    QByteArray bytes = honest.readAll();
    // LAME writes "Info" for a constant bitrate; the frame count follows the flags.
    const qsizetype header = bytes.indexOf("Info");
    ASSERT_GE(header, 0);
    ASSERT_TRUE(bytes[header + 7] & 1) << "the header holds a frame count";
    const auto frames = qFromBigEndian<quint32>(bytes.constData() + header + 8);
    qToBigEndian<quint32>(frames * 10, bytes.data() + header + 8);
    files->text("lying.mp3", bytes);

    struct Case { const char* name; double decoded; QList<SoundStretch> expected; };
    const Case cases[] = {
        {"padded.mp3", 4, {{0, 3}}},
        // AAC begins with the encoder's delay of 1024 samples.
        {"estimated.aac", 3.04, {{1.023, 2.023}}},
        {"lying.mp3", 3, {{0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl file = files->url(c.name);
        ASSERT_GT(awaitFuture(mediaInfo(file)).format.duration, c.decoded + 0.02) << "the fixture states more";
        expectSameStretches(awaitFuture(detectSilence(file, -30, 0.5, keepGoing)), c.expected);
    }
}

// ALAC takes a layout of each count from 1 to 8 channels; a source in another
// layout or in none keeps every channel, each as it was.
TEST_F(AwkwardSources, AlacKeepsEveryChannel)
{
    // A different tone in each channel.
    const auto channels = [](int count, const QString& layout, int rate) {
        QStringList arguments;
        QString inputs;
        for (int i = 0; i < count; ++i) {
            arguments << "-f" << "lavfi" << "-i"
                      << QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=0.3").arg(200 * (i + 1)).arg(rate);
            inputs += QStringLiteral("[%1:a]").arg(i);
        }
        const QString merge = QStringLiteral("amerge=inputs=%1,channelmap=channel_layout=%2").arg(count).arg(layout);
        return arguments + QStringList{"-filter_complex", inputs + merge, "-c:a", "pcm_s16le"};
    };
    // The same WAV, its channel mask cleared: channels that name no speakers.
    const auto unlabelled = [&](int count, const QString& name, int rate) {
        files->make("labelled-" + name, channels(count, count == 3 ? "2.1" : "7.1", rate));
        QFile labelled(files->path("labelled-" + name));
        EXPECT_TRUE(labelled.open(QIODevice::ReadOnly));
        QByteArray bytes = labelled.readAll();
        EXPECT_EQ(bytes.mid(20, 2), QByteArray("\xFE\xFF", 2)) << "WAVE_FORMAT_EXTENSIBLE";
        bytes.replace(40, 4, QByteArray(4, '\0'));
        return files->text(name, bytes);
    };
    struct Case { QString name; QString layout; int count; int rate; };
    const Case cases[] = {
        {"unlabelled-8.wav", "", 8, 44100},     {"unlabelled-8-96k.wav", "", 8, 96000},
        {"unlabelled-3.wav", "", 3, 8000},      {"7.1.wav", "7.1", 8, 48000},
        {"octagonal.wav", "octagonal", 8, 44100}, {"2.1.wav", "2.1", 3, 96000},
        {"3.1.wav", "3.1", 4, 8000},
    };
    const auto pcm = [](const QUrl& file) {
        return awaitFuture(run("ffmpeg", {"-v", "error", "-i", "file:" + file.toLocalFile(), "-f", "s16le", "-"}))
            .standardOutput;
    };
    VelkMediaFormat alac = VelkMediaFormat::firstChoicesFor(F::m4a);
    alac.codecID = C::alac_at;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QUrl source
            = c.layout.isEmpty() ? unlabelled(c.count, c.name, c.rate) : files->make(c.name, channels(c.count, c.layout, c.rate));
        const VelkMediaInfo mi = awaitFuture(mediaInfo(source));
        ASSERT_EQ(mi.streams.first().channels, c.count);
        ASSERT_EQ(mi.streams.first().channelLayout, c.layout) << "the fixture's layout";
        const QUrl written = output(QString(c.name).replace(".wav", ".m4a"));
        awaitFuture(convert(source, mi, alac, written, keepGoing));
        const VelkMediaInfo result = awaitFuture(mediaInfo(written));
        EXPECT_EQ(result.streams.first().codecName, "alac");
        EXPECT_EQ(result.streams.first().channels, c.count);
        EXPECT_EQ(result.streams.first().sampleRate, c.rate);
        EXPECT_EQ(pcm(written), pcm(source)) << "every channel as it was";
    }
}

// Vorbis and Opus levels reach the encoder: Max writes a clearly larger file
// than Min.
TEST_F(AwkwardSources, VorbisAndOpusQualityLevelsDiffer)
{
    files->make("tone10.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=10", "-ac", "2"});
    const QUrl tone = files->url("tone10.wav");
    const VelkMediaInfo source = awaitFuture(mediaInfo(tone));
    for (const F container : {F::oga, F::opus_f}) {
        SCOPED_TRACE(container.rawValue().toStdString());
        const auto write = [&](AudioQuality level) {
            VelkMediaFormat format = VelkMediaFormat::firstChoicesFor(container);
            format.mode = VelkBitrateMode::VBR;
            format.setQuality(level);
            const QUrl written = output(level.stringValue() + "." + container.fileExtension());
            awaitFuture(convert(tone, source, format, written, keepGoing));
            return std::make_pair(codecArguments(format, source), QFileInfo(written.toLocalFile()).size());
        };
        const auto [minArguments, minSize] = write(AudioQuality::min);
        const auto [maxArguments, maxSize] = write(AudioQuality::max);
        EXPECT_NE(minArguments, maxArguments);
        EXPECT_GT(maxSize, 3 * minSize);
    }
}

// Silence has no loudness to normalise: it is written again as it is.
TEST_F(AwkwardSources, LoudnessOfSilenceKeepsTheLevel)
{
    const QUrl silence = files->url("silence.wav");
    const QUrl written = output("silence-normalised.wav");
    const VelkMediaInfo source = awaitFuture(mediaInfo(silence));
    awaitFuture(applyLoudnorm(silence, source, VelkLoudnessSettings::podcast(), written, keepGoing));
    const VelkMediaInfo result = awaitFuture(mediaInfo(written));
    EXPECT_NEAR(result.format.duration, 2.0, 0.01);
    EXPECT_LT(awaitFuture(measureVolume(written)).max, -90.0f); // digital silence
}

} // namespace
