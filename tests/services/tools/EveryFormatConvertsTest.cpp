// Every encoder the format model offers, at every bitrate it offers, writing
// short generated sources in mono, stereo and 5.1 at rates from 8 to 96 kHz
// with the real ffmpeg: every conversion succeeds, as plain ffmpeg does with
// its own settings. The cases run several at a time, each a child process.
#include "MediaFixtures.h"
#include "support/MediaValues.h"

#include "core/FutureError.h"
#include "core/VelkError.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/MediaProbe.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

using namespace FFMpegService;

namespace {

using C = VelkCodecID;
using F = VelkFormatID;
using M = VelkBitrateMode;

constexpr double sourceSeconds = 0.5;
const QList<qint64> sourceRates{8000, 22050, 44100, 48000, 96000};
const QStringList sourceLayouts{"mono", "stereo", "5.1(side)"};

// The MPEG audio bit-rate sets in kbit/s by sample-rate family (layer III as
// LAME writes it, which stops MPEG-2.5 at 64).
QList<qint64> mpegSet(C codec, qint64 rate)
{
    if (codec == C::mp2)
        return rate >= 32000 ? QList<qint64>{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}
                             : QList<qint64>{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    if (rate >= 32000)
        return {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    if (rate >= 16000)
        return {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    return {8, 16, 24, 32, 40, 48, 56, 64};
}

// The offered bitrate or, where the source's family has no such rate, the
// nearest one below it.
qint64 expectedMpegBitrate(C codec, qint64 offered, qint64 writtenRate)
{
    qint64 expected = 0;
    for (qint64 step : mpegSet(codec, writtenRate)) {
        if (step * 1000 <= offered)
            expected = step * 1000;
    }
    return expected;
}

// What plain ffmpeg adds to a short file: the encoder's delay and the rest of
// its last frame, at most 1280 samples (LAME at 8 kHz).
double paddingAllowance(C codec, qint64 writtenRate)
{
    if (codec.isLossless() || writtenRate <= 0)
        return 0;
    return 1280.0 / double(writtenRate);
}

struct Case
{
    VelkMediaFormat format;
    QString source; // file name of the generated source
    QString name;
};

struct Outcome
{
    QString failure; // empty when the conversion succeeded
    VelkMediaInfo written;
};

class EveryFormatConverts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        files = std::make_unique<MediaFixtures>();
        QStringList names;
        for (const QString& layout : sourceLayouts) {
            for (qint64 rate : sourceRates)
                names << sourceName(layout, rate);
        }
        halyard::test::awaitEach(names.size(), atOnce(), [&](qsizetype i) {
            const QString layout = sourceLayouts[i / sourceRates.size()];
            const qint64 rate = sourceRates[i % sourceRates.size()];
            return files->startMaking(
                names[i], {"-f", "lavfi", "-i",
                           QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(sourceSeconds),
                           "-af", "aformat=channel_layouts=" + layout});
        });
        for (const QString& name : names)
            probes.insert(name, halyard::test::awaitFuture(mediaInfo(files->url(name))));
    }
    static void TearDownTestSuite()
    {
        probes.clear();
        files.reset();
    }

    static QString sourceName(const QString& layout, qint64 rate)
    {
        return QString(layout).remove('(').remove(')') + "-" + QString::number(rate) + ".wav";
    }

    // How many conversions run at once: as many as the machine has cores, at
    // least two.
    static int atOnce() { return std::max(2, QThread::idealThreadCount()); }

    std::vector<Outcome> convertAll(const std::vector<Case>& cases)
    {
        std::vector<Outcome> outcomes(cases.size());
        halyard::test::awaitEach(qsizetype(cases.size()), atOnce(), [&](qsizetype i) {
            const Case& c = cases[size_t(i)];
            const QUrl output = QUrl::fromLocalFile(
                out.filePath(QStringLiteral("case%1.").arg(i) + c.format.formatID.fileExtension()));
            Outcome* const outcome = &outcomes[size_t(i)];
            return convert(files->url(c.source), probes.value(c.source), c.format, output, {})
                .then([output] { return mediaInfo(output); })
                .unwrap()
                .then([outcome](const QFuture<VelkMediaInfo>& written) {
                    if (const std::exception_ptr error = FutureError::errorOf(written))
                        outcome->failure = localizedDescription(error);
                    else
                        outcome->written = written.result();
                });
        });
        return outcomes;
    }

    static void check(const Case& c, const Outcome& outcome)
    {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_EQ(outcome.failure, QString()) << outcome.failure.toStdString();
        const VelkMediaInfo& written = outcome.written;
        ASSERT_EQ(written.streams.size(), 1);
        const VelkStreamInfo& audio = written.streams[0];
        EXPECT_EQ(audio.type, VelkStreamType::audio);
        EXPECT_NEAR(written.format.duration, sourceSeconds, 0.05 + paddingAllowance(c.format.codecID, audio.sampleRate));
        const C codec = c.format.codecID;
        if ((codec == C::libmp3lame || codec == C::mp2) && c.format.mode == M::CBR) {
            EXPECT_EQ(audio.bitRate, expectedMpegBitrate(codec, c.format.bitrate, audio.sampleRate));
        }
    }

    static inline std::unique_ptr<MediaFixtures> files;
    static inline QHash<QString, VelkMediaInfo> probes;
    QTemporaryDir out;
};

QList<F> containersOf(C codec)
{
    QList<F> containers;
    for (const F container : F::allCases()) {
        if (container.supportedCodecs().contains(codec))
            containers << container;
    }
    return containers;
}

// Every encoder at every bitrate it offers, in mono and stereo, 5.1 at every
// third; the sample rate and the container (of those that offer the
// encoder) turn with the cases, so each encoder meets each rate and each
// container each of its encoders.
TEST_F(EveryFormatConverts, EveryOfferedBitrateInMonoStereoAndSurround)
{
    std::vector<Case> cases;
    int turn = 0;
    for (const C codec : C::allCases()) {
        const QList<F> containers = containersOf(codec);
        QList<qint64> bitrates = codec.supportedBitrates();
        if (bitrates.isEmpty())
            bitrates = {0};
        for (qsizetype b = 0; b < bitrates.size(); ++b) {
            for (qsizetype l = 0; l < sourceLayouts.size(); ++l) {
                if (l == 2 && turn % 3 != 0)
                    continue;
                const F container = containers[(b + l) % containers.size()];
                const qint64 rate = sourceRates[(turn + 2 * l) % sourceRates.size()];
                const QString source = sourceName(sourceLayouts[l], rate);
                const VelkMediaFormat format =
                    MediaValues::outputFormat(container, codec, 0, VelkChannelLayout::auto_, M::CBR, bitrates[b]);
                cases.push_back({format, source,
                                 QStringLiteral("%1/%2 %3 from %4")
                                     .arg(container.rawValue(), codec.rawValue())
                                     .arg(bitrates[b])
                                     .arg(source)});
            }
            ++turn;
        }
    }
    const std::vector<Outcome> outcomes = convertAll(cases);
    for (size_t i = 0; i < cases.size(); ++i)
        check(cases[i], outcomes[i]);
}

// Every quality level of the encoders with a variable bit rate.
TEST_F(EveryFormatConverts, EveryQualityLevelInMonoAndStereo)
{
    std::vector<Case> cases;
    int turn = 0;
    for (const C codec : {C::libmp3lame, C::aac_at, C::libopus, C::libvorbis}) {
        const F container = codec == C::aac_at ? F::m4a : codec == C::libmp3lame ? F::mp3 : F::oga;
        for (const AudioQuality level : AudioQuality::allCases()) {
            for (qsizetype l = 0; l < 2; ++l) {
                VelkMediaFormat format = MediaValues::outputFormat(container, codec, 0, VelkChannelLayout::auto_, M::VBR);
                format.setQuality(level);
                const QString source = sourceName(sourceLayouts[l], sourceRates[(turn + 2 * l) % sourceRates.size()]);
                cases.push_back({format, source,
                                 QStringLiteral("%1 %2 from %3").arg(codec.rawValue(), level.stringValue(), source)});
            }
            ++turn;
        }
    }
    const std::vector<Outcome> outcomes = convertAll(cases);
    for (size_t i = 0; i < cases.size(); ++i)
        check(cases[i], outcomes[i]);
}

} // namespace
