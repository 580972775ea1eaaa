// WAV files whose header states more audio than the file holds, as a
// recorder that died or a stream writer that never went back to its header
// leaves them: every sample present is decoded, the short last packet too.
#include "FailureOf.h"
#include "KeepGoing.h"
#include "MediaFixtures.h"

#include "services/tools/FFMpegConversion.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/SegmentExport.h"
#include "services/tools/SilenceDetection.h"
#include "services/tools/WaveformSamples.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>

using namespace FFMpegService;
using halyard::test::awaitFuture;

namespace {

constexpr double seconds = 6.4;
constexpr qint64 waveformPerSecond = 1200;

struct OverstatedSource
{
    const char* name;
    int rate;
    QStringList encoding;
};

// 8-bit mono at 8 kHz, as a small recorder writes, and CD audio.
const OverstatedSource sources[] = {
    {"recorder", 8000, {"-ac", "1", "-c:a", "pcm_u8"}},
    {"cd", 44100, {"-ac", "2", "-c:a", "pcm_s16le"}},
};

struct StatedSize
{
    const char* name;
    // The data size the header states, from the file's size in bytes.
    quint32 (*size)(qsizetype fileSize);
};

const StatedSize statedSizes[] = {
    {"unknown", [](qsizetype) { return quint32(0xFFFFFFFF); }},
    {"larger than the file", [](qsizetype fileSize) { return quint32(2 * fileSize); }},
};

class OverstatedLength : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        files = std::make_unique<MediaFixtures>();
        for (const OverstatedSource& source : sources) {
            const QString plain = QStringLiteral("%1.wav").arg(QLatin1String(source.name));
            files->make(plain, QStringList{"-f", "lavfi", "-i",
                                           QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                                               .arg(source.rate)
                                               .arg(seconds)}
                                   + source.encoding);
            QFile file(files->path(plain));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const qsizetype data = bytes.indexOf("data");
            ASSERT_GT(data, 0);
            for (const StatedSize& stated : statedSizes) {
                QByteArray patched = bytes;
                qToLittleEndian<quint32>(stated.size(bytes.size()), patched.data() + data + 4);
                files->text(name(source, stated), patched);
            }
        }
    }
    static void TearDownTestSuite() { files.reset(); }

    void SetUp() override { ASSERT_TRUE(out.isValid()); }

    static QString name(const OverstatedSource& source, const StatedSize& stated)
    {
        return QStringLiteral("%1 stating %2.wav").arg(QLatin1String(source.name), QLatin1String(stated.name));
    }

    // Runs the check for every source and every overstated size.
    template <typename Check>
    static void forEachFile(Check check)
    {
        for (const OverstatedSource& source : sources) {
            for (const StatedSize& stated : statedSizes) {
                SCOPED_TRACE(name(source, stated).toStdString());
                check(source, files->url(name(source, stated)));
            }
        }
    }

    // The length of the audio in a written file, in seconds.
    static double writtenSeconds(const QUrl& file)
    {
        const VelkMediaInfo written = awaitFuture(mediaInfo(file));
        const auto audio = written.stream(VelkStreamType::audio);
        EXPECT_TRUE(audio.has_value());
        return audio ? audio->duration : 0;
    }

    static inline std::unique_ptr<MediaFixtures> files;
    QTemporaryDir out;
};

TEST_F(OverstatedLength, AConversionWritesEverySample)
{
    forEachFile([this](const OverstatedSource& source, const QUrl& file) {
        const VelkMediaInfo mi = awaitFuture(mediaInfo(file));
        const QUrl written = QUrl::fromLocalFile(out.filePath(QStringLiteral("whole %1.wav").arg(file.fileName())));
        awaitFuture(convert(file, mi, VelkMediaFormat::firstChoicesFor(VelkFormatID::wav), written, keepGoing));
        EXPECT_NEAR(writtenSeconds(written), seconds, 0.5 / source.rate);
    });
}

TEST_F(OverstatedLength, SilenceDetectionEndsAtTheLastSample)
{
    forEachFile([](const OverstatedSource&, const QUrl& file) {
        const QList<SoundStretch> stretches = awaitFuture(detectSilence(file, -30, 0.5, keepGoing));
        ASSERT_EQ(stretches.size(), 1);
        EXPECT_EQ(stretches[0].start, 0);
        // ffmpeg reports the time with two decimals.
        EXPECT_NEAR(stretches[0].end, seconds, 0.005);
    });
}

TEST_F(OverstatedLength, TheWaveformCoversEverySample)
{
    forEachFile([](const OverstatedSource&, const QUrl& file) {
        EXPECT_EQ(awaitFuture(extractSamples(file, waveformPerSecond, keepGoing)).size(), qsizetype(seconds * waveformPerSecond));
    });
}

// The last packet is short; a cut within it writes what it asks for.
TEST_F(OverstatedLength, ACutAtTheEndWritesWhatItAsksFor)
{
    forEachFile([this](const OverstatedSource& source, const QUrl& file) {
        const VelkMediaInfo mi = awaitFuture(mediaInfo(file));
        const QUrl written = QUrl::fromLocalFile(out.filePath(QStringLiteral("end of %1.wav").arg(file.fileName())));
        ExportSegment segment;
        segment.start = 6.2;
        segment.end = 6.4;
        EXPECT_EQ(failureOf([&] {
                      awaitFuture(cutSegment(file, mi, segment, VelkMediaFormat::firstChoicesFor(VelkFormatID::wav),
                                             written, keepGoing));
                  }),
                  "(no error)");
        EXPECT_NEAR(writtenSeconds(written), 0.2, 0.5 / source.rate);
    });
}

} // namespace
