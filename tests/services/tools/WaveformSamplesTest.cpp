// The cutter's waveform values read with the real ffmpeg.
#include "CountingToolRunner.h"
#include "FailureOf.h"
#include "KeepGoing.h"
#include "MediaFixtures.h"
#include "ScriptedToolRunner.h"

#include "core/VelkError.h"
#include "services/tools/WaveformSamples.h"
#include "support/FutureWait.h"
#include "support/ResidentMemory.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace {

using namespace FFMpegService;
using halyard::test::awaitFuture;

constexpr qint64 perSecond = 1200;

double decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

// The same tone in every channel.
QString toneGraph(double level, int frequency, int rate, int channels)
{
    QStringList expressions;
    for (int channel = 0; channel < channels; ++channel)
        expressions << QStringLiteral("%1*sin(2*PI*%2*t)").arg(level, 0, 'f', 6).arg(frequency);
    return QStringLiteral("aevalsrc=%1:s=%2:d=1").arg(expressions.join(QLatin1Char('|'))).arg(rate);
}

// Pink noise under a rising tone: every value differs from its neighbours,
// so a value out of place shows.
QStringList noiseAndToneSource(int seconds, int rate)
{
    return {"-f", "lavfi", "-i", QStringLiteral("anoisesrc=d=%1:c=pink:r=%2:a=0.3").arg(seconds).arg(rate),
            "-f", "lavfi", "-i", QStringLiteral("aevalsrc=0.3*sin(2*PI*(200+300*t/%1)*t):s=%2:d=%1").arg(seconds).arg(rate),
            "-filter_complex", "amix=inputs=2"};
}

class WaveformSamplesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { files = new MediaFixtures; }
    static void TearDownTestSuite()
    {
        delete files;
        files = nullptr;
    }
    static MediaFixtures* files;
};

MediaFixtures* WaveformSamplesTest::files = nullptr;

// A tone of any frequency shows at its level: the values are the peaks of
// their 1/1200 s, not a resampling that filters out all above 600 Hz.
TEST_F(WaveformSamplesTest, ATonesValuesShowItsLevelAtAnyFrequency)
{
    const double level = std::pow(10.0, -18.0 / 20.0);
    struct Case
    {
        int frequency;
        int rate;
        int channels;
    };
    const Case cases[] = {
        {100, 44100, 2}, {440, 44100, 2}, {1000, 44100, 1}, {2400, 44100, 2}, {6000, 44100, 2},
        {10000, 48000, 1}, {15000, 44100, 2}, {100, 8000, 1}, {3000, 8000, 1}, {15000, 96000, 2},
        {200, 96000, 1}, {1000, 48000, 6}, {6000, 96000, 6}, {3000, 8000, 6},
    };
    const auto fileName = [](const Case& c) {
        return QStringLiteral("tone %1 %2 %3.wav").arg(c.frequency).arg(c.rate).arg(c.channels);
    };
    QList<QFuture<ToolOutput>> making;
    for (const Case& c : cases)
        making.append(files->startMaking(fileName(c), {"-f", "lavfi", "-i", toneGraph(level, c.frequency, c.rate, c.channels)}));
    for (const QFuture<ToolOutput>& made : making)
        awaitFuture(made);
    QList<QFuture<QList<float>>> reading;
    for (const Case& c : cases)
        reading.append(extractSamples(files->url(fileName(c)), perSecond, keepGoing));
    for (qsizetype i = 0; i < reading.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(QStringLiteral("%1 Hz at %2 Hz, %3 channels").arg(c.frequency).arg(c.rate).arg(c.channels).toStdString());
        const QList<float> values = awaitFuture(reading[i]);
        ASSERT_EQ(values.size(), perSecond);
        float largest = 0;
        for (const float value : values)
            largest = std::max(largest, std::abs(value));
        EXPECT_NEAR(decibels(largest / level), 0, 1);
        // Every 50 ms of the tone holds a value within 1 dB of its peak.
        constexpr qsizetype window = perSecond / 20;
        for (qsizetype from = 0; from + window <= values.size(); from += window) {
            float highest = 0;
            for (qsizetype k = from; k < from + window; ++k)
                highest = std::max(highest, std::abs(values[k]));
            EXPECT_NEAR(decibels(highest / level), 0, 1) << "from value " << from;
        }
    }
}

// A file read in stretches side by side gives what one run gives: as many
// values, and the same values but for one on either side of a join (lossy
// decoders started at a seek may differ from a decoding from the start in
// the last bit or two).
TEST_F(WaveformSamplesTest, StretchesJoinIntoWhatOneRunReads)
{
    struct Case
    {
        const char* name;
        QStringList encoding;
    };
    const Case cases[] = {
        {"stretch.wav", {"-ac", "2"}},
        {"stretch.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"stretch.m4a", {"-c:a", "aac", "-b:a", "128k"}},
        {"stretch.opus", {"-c:a", "libopus", "-b:a", "96k"}},
        {"stretch.flac", {"-ac", "1", "-ar", "96000"}},
    };
    const QStringList source = noiseAndToneSource(6, 48000);
    QList<QFuture<ToolOutput>> making;
    for (const Case& c : cases)
        making.append(files->startMaking(c.name, source + c.encoding));
    for (const QFuture<ToolOutput>& made : making)
        awaitFuture(made);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl file = files->url(c.name);
        const QList<float> whole = awaitFuture(extractSamplesInStretches(file, perSecond, keepGoing, processRunner(), 6, 1));
        ASSERT_NEAR(whole.size(), 6 * perSecond, perSecond / 20);
        constexpr int count = 4;
        CountingToolRunner counting(processRunner());
        const QList<float> joined = awaitFuture(extractSamplesInStretches(file, perSecond, keepGoing, counting, 6, count));
        // Each stretch's lead matched the one before it: nothing was read again.
        EXPECT_EQ(counting.asked(), count);
        ASSERT_EQ(joined.size(), whole.size());
        const qint64 total = 6 * perSecond;
        qsizetype differing = 0;
        for (qsizetype k = 0; k < whole.size(); ++k) {
            if (std::abs(joined[k] - whole[k]) <= 4.0f / 32768.0f)
                continue;
            ++differing;
            const std::array<int, count - 1> joins{1, 2, 3};
            const bool nearAJoin = std::any_of(joins.cbegin(), joins.cend(), [&](int join) {
                return std::abs(k - total * join / count) <= 1;
            });
            EXPECT_TRUE(nearAJoin) << "value " << k << ": " << joined[k] << " against " << whole[k];
        }
        EXPECT_LE(differing, 3 * 3);
    }
}

// ffmpeg starts a stretch at the sample nearest to its seek time, which at
// most rates lies before the first sample of the stretch's first value: the
// values of a ramp, each its group's last sample, show a stretch read one
// sample off. The file's length is no whole number of stretches.
TEST_F(WaveformSamplesTest, StretchedReadsEqualOneRunsAtEveryRate)
{
    constexpr double seconds = 5.2371;
    constexpr int count = 4;
    struct Case
    {
        int rate;
        const char* codec;
        const char* extension;
    };
    const Case cases[] = {{44100, "pcm_s16le", "wav"}, {48000, "pcm_s16le", "wav"}, {8000, "pcm_s16le", "wav"},
                          {96000, "pcm_s16le", "wav"}, {44100, "flac", "flac"}};
    const auto fileName = [](const Case& c) {
        return QStringLiteral("ramp %1.%2").arg(c.rate).arg(QLatin1String(c.extension));
    };
    QList<QFuture<ToolOutput>> making;
    for (const Case& c : cases)
        making.append(files->startMaking(
            fileName(c), {"-f", "lavfi", "-i", QStringLiteral("aevalsrc=mod(n\\,30000)/32768:s=%1:d=%2").arg(c.rate).arg(seconds),
                          "-c:a", c.codec}));
    for (const QFuture<ToolOutput>& made : making)
        awaitFuture(made);
    for (const Case& c : cases) {
        SCOPED_TRACE(fileName(c).toStdString());
        const QUrl file = files->url(fileName(c));
        const QList<float> whole =
            awaitFuture(extractSamplesInStretches(file, perSecond, keepGoing, processRunner(), seconds, 1));
        ASSERT_NEAR(whole.size(), seconds * perSecond, 1);
        CountingToolRunner counting(processRunner());
        const QList<float> joined =
            awaitFuture(extractSamplesInStretches(file, perSecond, keepGoing, counting, seconds, count));
        EXPECT_EQ(counting.asked(), count);
        ASSERT_EQ(joined.size(), whole.size());
        qsizetype differing = 0;
        for (qsizetype k = 0; k < whole.size(); ++k)
            differing += joined[k] != whole[k] ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

// A decoder that places its packets coarsely after a seek (AC-3 and E-AC-3
// at 44.1 kHz, whose frames do not fall on whole milliseconds) shows in the
// stretches' leads, and the file is then read again in one run.
TEST_F(WaveformSamplesTest, StretchesWhoseSeekLandsElsewhereAreReadAgainInOneRun)
{
    // Long enough for the misplacement, which grows along the file, to pass
    // a value in every stretch but the first.
    constexpr int seconds = 200;
    constexpr int count = 4;
    const char* const names[] = {"coarse.ac3", "coarse.eac3"};
    QList<QFuture<ToolOutput>> making;
    for (const char* name : names)
        making.append(files->startMaking(name, noiseAndToneSource(seconds, 44100) + QStringList{"-ac", "2"}));
    for (const QFuture<ToolOutput>& made : making)
        awaitFuture(made);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QUrl file = files->url(name);
        const QList<float> whole =
            awaitFuture(extractSamplesInStretches(file, perSecond, keepGoing, processRunner(), seconds, 1));
        ASSERT_GT(whole.size(), (seconds - 1) * perSecond);
        CountingToolRunner counting(processRunner());
        EXPECT_EQ(awaitFuture(extractSamplesInStretches(file, perSecond, keepGoing, counting, seconds, count)), whole);
        EXPECT_EQ(counting.asked(), count + 1);
    }
}

// However many processors the machine has, a file is read in at most eight
// stretches (in one run on a single processor), and no turn of the event loop starts more than two of their
// runs: the window keeps answering while they start.
TEST_F(WaveformSamplesTest, StretchesAreFewAndStartTwoATurn)
{
    struct Case
    {
        int cores;
        int expected;
    };
    for (const Case& c : {Case{64, 8}, Case{32, 8}, Case{8, 8}, Case{4, 4}, Case{2, 2}, Case{1, 1}, Case{0, 1}})
        EXPECT_EQ(waveformStretchCount(3 * 3600, c.cores), c.expected) << c.cores << " cores";

    const QUrl file = files->tone("eight.wav", 8);
    const QList<float> whole = awaitFuture(extractSamplesInStretches(file, perSecond, keepGoing, processRunner(), 8, 1));
    const int count = waveformStretchCount(3 * 3600, 64);
    CountingToolRunner counting(processRunner());
    EXPECT_EQ(awaitFuture(extractSamplesInStretches(file, perSecond, keepGoing, counting, 8, count)), whole);
    EXPECT_EQ(counting.asked(), count);
    EXPECT_LE(counting.mostInOneTurn(), 2);
}

// A long file's values are many: the stretches are put together off the
// main thread, which keeps drawing and answering meanwhile.
TEST_F(WaveformSamplesTest, StretchesAreJoinedOffTheMainThread)
{
    const QUrl file = files->tone("joined.wav", 8);
    constexpr int count = 4;
    CountingToolRunner counting(processRunner());
    std::atomic<QThread*> joinedOn = nullptr;
    QFuture<QList<float>> read = extractSamplesInStretches(file, perSecond, keepGoing, counting, 8, count);
    // Attached before any run has started: it runs where the values were
    // handed over.
    const QFuture<qsizetype> seen = read.then([&joinedOn](const QList<float>& values) {
        joinedOn = QThread::currentThread();
        return values.size();
    });
    EXPECT_NEAR(awaitFuture(seen), 8 * perSecond, perSecond / 20);
    // Joined, not read again in one run.
    EXPECT_EQ(counting.asked(), count);
    EXPECT_NE(joinedOn.load(), nullptr);
    EXPECT_NE(joinedOn.load(), QCoreApplication::instance()->thread());
}

// The values follow the samples ffmpeg decodes: a file of one sample a
// second, as long as its header says (100,000 s in 200 KB), gives one value a
// sample, not 1,200 a second of a length it does not really hold.
TEST_F(WaveformSamplesTest, AudioOfFewSamplesASecondGivesAValueASample)
{
    constexpr int sampleCount = 100000;
    QByteArray samples(2 * sampleCount, '\0');
    for (int i = 0; i < sampleCount; ++i)
        qToLittleEndian<qint16>(qint16((i * 7919) % 60000 - 30000), samples.data() + 2 * i);
    const auto u32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    // Mono, 1 Hz, 16-bit PCM.
    const QByteArray format = QByteArray::fromHex("01000100") + u32(1) + u32(2) + QByteArray::fromHex("02001000");
    const QUrl file = files->text("one hertz.wav", "RIFF" + u32(quint32(36 + samples.size())) + "WAVE" + "fmt "
                                                       + u32(16) + format + "data" + u32(quint32(samples.size()))
                                                       + samples);

    const double before = residentMiB();
    double grownMiB = 0;
    // Stops the read as soon as it holds more than it should.
    const ToolTick watch = [&](double) {
        grownMiB = std::max(grownMiB, residentMiB() - before);
        return grownMiB > 32;
    };
    // As the cutter reads it: with the duration its header gives.
    QList<float> values;
    const QString failure = failureOf(
        [&] { values = awaitFuture(extractSamples(file, perSecond, watch, processRunner(), sampleCount)); });
    grownMiB = std::max(grownMiB, residentMiB() - before);
    EXPECT_LT(grownMiB, 32);
    EXPECT_EQ(failure, QStringLiteral("(no error)"));
    ASSERT_EQ(values.size(), sampleCount);
    for (const int i : {0, 1, 12499, 12500, 50000, sampleCount - 1})
        EXPECT_EQ(values[i], float(qint16((i * 7919) % 60000 - 30000)) / 32768.0f) << "sample " << i;
}

// A long text tag (lyrics, a podcast's notes) is no part of the waveform: the
// file reads as it does without it.
TEST_F(WaveformSamplesTest, AFileWithALongTagReadsAsWithoutIt)
{
    struct Format
    {
        const char* extension;
        QStringList encoding;
    };
    const Format formats[] = {
        {"mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"flac", {"-c:a", "flac"}},
        {"m4a", {"-c:a", "aac", "-b:a", "128k"}},
    };
    const qsizetype tagSizes[] = {40000, 1000000};
    // Too long for a command line: the tag comes from a metadata file.
    const auto metadata = [](qsizetype size) {
        QByteArray text = ";FFMETADATA1\ncomment=";
        while (text.size() < size)
            text += "and the words go on ";
        return text + "\n";
    };
    for (const qsizetype size : tagSizes)
        files->text(QStringLiteral("tag %1.txt").arg(size), metadata(size));
    // The same noise in every file.
    const QStringList source{"-f", "lavfi", "-i", "anoisesrc=d=2:c=pink:r=44100:a=0.3:seed=7"};
    const auto taggedName = [](const Format& format, qsizetype size) {
        return QStringLiteral("tagged %1.%2").arg(size).arg(QLatin1String(format.extension));
    };
    QList<QFuture<ToolOutput>> making;
    for (const Format& format : formats) {
        making.append(files->startMaking(QStringLiteral("plain.%1").arg(QLatin1String(format.extension)),
                                         source + format.encoding));
        for (const qsizetype size : tagSizes)
            making.append(files->startMaking(
                taggedName(format, size),
                source + QStringList{"-f", "ffmetadata", "-i", files->path(QStringLiteral("tag %1.txt").arg(size)),
                                     "-map", "0:a", "-map_metadata", "1"}
                    + format.encoding));
    }
    for (const QFuture<ToolOutput>& made : making)
        awaitFuture(made);

    for (const Format& format : formats) {
        const QList<float> plain =
            awaitFuture(extractSamples(files->url(QStringLiteral("plain.%1").arg(QLatin1String(format.extension))),
                                       perSecond, keepGoing));
        ASSERT_GT(plain.size(), perSecond);
        for (const qsizetype size : tagSizes) {
            SCOPED_TRACE(taggedName(format, size).toStdString());
            EXPECT_EQ(awaitFuture(extractSamples(files->url(taggedName(format, size)), perSecond, keepGoing)), plain);
        }
    }
}

// A duration that says more than the file holds (a truncated MP3 keeps the
// length of the whole in its header) never cuts the file past its real end:
// it is read in one run.
TEST_F(WaveformSamplesTest, AFileShorterThanItsDurationIsReadInOneRun)
{
    const QUrl full = files->make("full.mp3", {"-f", "lavfi", "-i", "sine=frequency=330:duration=8", "-c:a", "libmp3lame"});
    QFile whole(full.toLocalFile());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QUrl truncated = files->text("truncated.mp3", bytes.left(bytes.size() * 4 / 10));
    const QUrl wav = files->tone("six.wav", 6);
    struct Case
    {
        const char* name;
        QUrl file;
        double saidDuration;
    };
    const Case cases[] = {{"a truncated MP3 said to last its whole length", truncated, 8.0},
                          {"a WAV file said to last twice its length", wav, 12.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<float> once = awaitFuture(extractSamplesInStretches(c.file, perSecond, keepGoing, processRunner(), 0, 1));
        ASSERT_GT(once.size(), 0);
        EXPECT_EQ(awaitFuture(extractSamplesInStretches(c.file, perSecond, keepGoing, processRunner(), c.saidDuration, 4)),
                  once);
    }
}

TEST(WaveformStretches, OnlyALongFileOfKnownDurationIsReadInStretches)
{
    const int cores = 6;
    struct Case
    {
        double duration;
        int expected;
    };
    const Case cases[] = {{0, 1}, {-1, 1}, {std::nan(""), 1}, {HUGE_VAL, 1}, {60, 1}, {120, 1}, {121, cores},
                          {3 * 3600, cores}};
    for (const Case& c : cases)
        EXPECT_EQ(waveformStretchCount(c.duration, cores), c.expected) << c.duration;
}

TEST_F(WaveformSamplesTest, AFailedOrStoppedStretchEndsTheWholeReadAndItsRuns)
{
    const QUrl file = files->tone("any.wav", 1);
    const VelkError badSeek = VelkError::toolRunFailed(QStringLiteral("ffmpeg: bad seek"));
    enum class Run { held, failing };
    struct Case
    {
        const char* name;
        std::vector<Run> script;
        bool stop;
        QString expected;
        // Runs started: none after the read has failed.
        size_t started;
        // Runs that stopped at a tick of their own: only the one that brought
        // the caller's stop; the others stop with it, at once.
        int stoppedByTick;
    };
    const Case cases[] = {
        {"the last stretch fails", {Run::held, Run::held, Run::held, Run::failing}, false,
         badSeek.localizedDescription(), 4, 0},
        {"a stretch fails before the last have started", {Run::held, Run::failing}, false,
         badSeek.localizedDescription(), 2, 0},
        {"the read is stopped", {Run::held, Run::held, Run::held, Run::held}, true,
         VelkError::userCancelled().localizedDescription(), 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedToolRunner runner;
        for (const Run run : c.script) {
            if (run == Run::held)
                runner.thenHold();
            else
                runner.thenFail(badSeek);
        }
        auto stopped = std::make_shared<bool>(false);
        const ToolTick dismiss = [stopped](double) { return *stopped; };
        QFuture<QList<float>> read = extractSamplesInStretches(file, perSecond, dismiss, runner, 600, 4);
        if (c.stop) {
            ASSERT_TRUE(halyard::test::waitUntil([&] { return runner.calls().size() == 4; }));
            *stopped = true;
        }
        EXPECT_EQ(failureOf([&] { awaitFuture(read); }), c.expected);
        EXPECT_TRUE(halyard::test::waitUntil([&] { return runner.isQuiet(); }));
        EXPECT_EQ(runner.calls().size(), c.started);
        EXPECT_EQ(runner.stoppedByTick(), c.stoppedByTick);
        for (const ScriptedToolRunner::Call& call : runner.calls())
            EXPECT_TRUE(call.arguments.contains(QStringLiteral("pipe:1")));
    }
}

} // namespace
