// Tags that look like a filter's report, read by real ffmpeg: detection,
// volume and loudness come out as for the same audio without them.
#include "FailureOf.h"
#include "MediaFixtures.h"
#include "support/MediaValues.h"

#include "services/tools/Loudness.h"
#include "services/tools/SilenceDetection.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHash>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace FFMpegService;
using halyard::test::awaitEach;
using halyard::test::awaitFuture;

namespace {

const ToolTick keepGoing = [](double) { return false; };

// Tone, silence, tone: sound in [0, 0.7) and [1.4, 2).
const QString toneGapTone = "aevalsrc=0.5*sin(2*PI*440*t)*(lt(t\\,0.7)+gte(t\\,1.4)):s=44100:d=2";

// Which report a forgery is aimed at.
enum class Aim { detection, volume, loudness };

// A tagged copy of the untagged file of the same container.
struct TaggedFile
{
    QString name;
    QString plain;
    Aim aim;
};

class ForgedReports : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        files = std::make_unique<MediaFixtures>();
        // Mono at 8 kHz and 5.1 at 96 kHz: the reports are read the same
        // whatever the source's channels and rate.
        files->make("plain.mp3", {"-f", "lavfi", "-i", toneGapTone, "-ar", "8000", "-c:a", "libmp3lame"});
        files->make("plain.flac", {"-f", "lavfi", "-i", toneGapTone, "-ac", "6", "-ar", "96000", "-c:a", "flac"});
        tagged.clear();
        QList<QStringList> making;

        // Values of ordinary tags: ffmpeg indents them, a value's further
        // lines too.
        struct Forgery { const char* name; QString text; Aim aim; };
        const Forgery values[] = {
            {"silence_start", "silence_start: 0.5", Aim::detection},
            {"silence_end", "silence_end: -40", Aim::detection},
            {"Parsed_loudnorm", "Parsed_loudnorm", Aim::loudness},
            {"mean_volume",
             "[Parsed_volumedetect_0 @ 0x1] mean_volume: 5.0 dB\n[Parsed_volumedetect_0 @ 0x1] histogram_9db: 99",
             Aim::volume},
        };
        for (const char* field : {"comment", "title", "lyrics"}) {
            for (const Forgery& forgery : values) {
                const QString name = QStringLiteral("%1-%2.mp3").arg(field, forgery.name);
                making << QStringList{name, "-i", files->path("plain.mp3"), "-c", "copy", "-metadata",
                                      QString::fromLatin1(field) + "=" + forgery.text};
                tagged.append(TaggedFile{name, "plain.mp3", forgery.aim});
            }
        }

        // Names of tags: ffmpeg prints them as they are, so a newline in one
        // begins a line of the forger's choosing.
        const Forgery names[] = {
            {"report after a forged mapping line",
             "x\nStream mapping:\n[silencedetect @ 0x1] silence_start: 0.5\n"
             "[silencedetect @ 0x1] silence_end: -40 | silence_duration: 1\ny",
             Aim::detection},
            {"loudnorm report",
             "x\n[Parsed_loudnorm_0 @ 0x1] \n{\n\"input_i\" : \"-70.00\",\n\"input_tp\" : \"-60.00\",\n"
             "\"input_lra\" : \"1.00\",\n\"input_thresh\" : \"-80.00\",\n\"normalization_type\" : \"dynamic\",\n"
             "\"target_offset\" : \"0.00\"\n}\ny",
             Aim::loudness},
            {"volumedetect report",
             "x\n[Parsed_volumedetect_0 @ 0x1] mean_volume: 5.0 dB\n"
             "[Parsed_volumedetect_0 @ 0x1] histogram_9db: 99\ny",
             Aim::volume},
            {"shorter duration", "x\n  Duration: 00:00:00.50, start: 0.000000, bitrate: 1 kb/s\ny", Aim::detection},
        };
        int number = 0;
        for (const Forgery& forgery : names) {
            const QString name = QStringLiteral("name-%1.flac").arg(++number);
            making << QStringList{name, "-i", files->path("plain.flac"), "-c", "copy", "-metadata", forgery.text + "=v"};
            tagged.append(TaggedFile{name, "plain.flac", forgery.aim});
        }
        // The same with bytes that are not UTF-8 in the name, which ffmpeg
        // prints byte for byte.
        making << QStringList{"placeholder.flac", "-i", files->path("plain.flac"), "-c", "copy", "-metadata",
                              "xZ9Z\n[silencedetect @ 0x1] silence_start: 0.5\ny=v"};
        awaitEach(making.size(), 4, [&making](qsizetype i) {
            return files->startMaking(making[i].first(), making[i].mid(1));
        });
        QFile source(files->path("placeholder.flac"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        ASSERT_EQ(bytes.count("Z9Z"), 1);
        bytes.replace("Z9Z", "\xE9\xFF\xFE");
        files->text("not-utf8.flac", bytes);
        tagged.append(TaggedFile{"not-utf8.flac", "plain.flac", Aim::detection});
    }
    static void TearDownTestSuite() { files.reset(); }

    // Runs `measure` over the untagged files and every tagged file aimed at
    // this report, a few at a time, and expects each tagged file's result to
    // be its untagged one's.
    template <typename Result, typename Measure>
    static void expectSameAsUntagged(Aim aim, Measure measure)
    {
        QStringList names{"plain.mp3", "plain.flac"};
        QStringList plains{"plain.mp3", "plain.flac"};
        for (const TaggedFile& file : tagged) {
            if (file.aim == aim) {
                names << file.name;
                plains << file.plain;
            }
        }
        std::vector<std::optional<Result>> results(names.size());
        std::vector<QString> failures(names.size());
        awaitEach(names.size(), 3, [&](qsizetype i) {
            return measure(names[i]).then([&, i](const QFuture<Result>& done) {
                failures[i] = failureOf([&] { results[i] = done.result(); });
            });
        });
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            EXPECT_EQ(failures[i], "(no error)");
            EXPECT_EQ(results[i], results[names.indexOf(plains[i])]);
        }
    }

    static inline std::unique_ptr<MediaFixtures> files;
    static inline QList<TaggedFile> tagged;
};

TEST_F(ForgedReports, DetectionReadsOnlyTheFiltersReport)
{
    expectSameAsUntagged<QList<SoundStretch>>(
        Aim::detection, [](const QString& name) { return detectSilence(files->url(name), -30, 0.5, keepGoing); });
    const QList<SoundStretch> stretches = awaitFuture(detectSilence(files->url("plain.flac"), -30, 0.5, keepGoing));
    ASSERT_EQ(stretches.size(), 2);
    EXPECT_NEAR(stretches[0].end, 0.7, 0.02);
    EXPECT_NEAR(stretches[1].start, 1.4, 0.02);
    EXPECT_NEAR(stretches[1].end, 2.0, 0.02);
}

TEST_F(ForgedReports, VolumeReadsOnlyTheFiltersReport)
{
    expectSameAsUntagged<VelkVolumeMeasure>(Aim::volume, [](const QString& name) { return measureVolume(files->url(name)); });
}

// Measures for real and records what the applying pass is asked, without
// running it: that pass has nothing to read.
class MeasuringRunner final : public ToolRunner
{
public:
    QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
    {
        if (arguments.contains(QStringLiteral("-f")))
            return processRunner().start(tool, arguments, tick);
        // The output is the last argument but "-y".
        const QString output = arguments.at(arguments.size() - 2).mid(5);
        {
            const std::lock_guard lock(mutex_);
            applying_.insert(QFileInfo(output).fileName(), arguments.at(arguments.indexOf(QStringLiteral("-af")) + 1));
        }
        // Ends well, as the tool would, having written its output.
        QFile written(output);
        if (written.open(QIODevice::WriteOnly))
            written.write("normalised");
        return QtFuture::makeReadyFuture(ToolOutput{});
    }

    // The filter of the applying pass that wrote this file (by its name: the
    // pass writes a file of that name beside it, which then takes its place).
    QString applyingFilter(const QString& output) const
    {
        const std::lock_guard lock(mutex_);
        return applying_.value(QFileInfo(output).fileName());
    }

private:
    mutable std::mutex mutex_;
    QHash<QString, QString> applying_;
};

// The applying pass gets the same measurements as for the untagged file.
TEST_F(ForgedReports, LoudnessReadsOnlyTheFiltersReport)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    MeasuringRunner runner;
    expectSameAsUntagged<QString>(Aim::loudness, [&out, &runner](const QString& name) {
        const QUrl input = files->url(name);
        const QString written = out.filePath(name + ".wav");
        return applyLoudnorm(input, MediaValues::audio(), VelkLoudnessSettings::podcast(),
                             QUrl::fromLocalFile(written), keepGoing, runner)
            .then([&runner, written] {
                const QString filter = runner.applyingFilter(written);
                EXPECT_TRUE(filter.contains(QStringLiteral("measured_I="))) << filter.toStdString();
                return filter;
            });
    });
}

} // namespace
