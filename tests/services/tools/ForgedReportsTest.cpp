// Tags that look like a filter's report or like ffmpeg's own verdict, read by
// real ffmpeg: detection, volume, loudness and the waveform come out as for
// the same audio without them, and every file written from them is kept.
#include "FailureOf.h"
#include "KeepGoing.h"
#include "MediaFixtures.h"
#include "support/MediaValues.h"

#include "core/FutureError.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/Loudness.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/SegmentExport.h"
#include "services/tools/SilenceDetection.h"
#include "services/tools/WaveformSamples.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHash>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace FFMpegService;
using halyard::test::awaitEach;
using halyard::test::awaitFuture;

namespace {

// Tone, silence, tone: sound in [0, 0.7) and [1.4, 2).
const QString toneGapToneOf2s = "aevalsrc=0.5*sin(2*PI*440*t)*(lt(t\\,0.7)+gte(t\\,1.4)):s=44100:d=2";

// Which report a forgery is aimed at; `writing` at the verdict that a run
// which wrote a file wrote no audio.
enum class Aim { detection, volume, loudness, writing };

// What ffmpeg prints when a run wrote no packet at all.
const QString emptyOutput = "Output file is empty, nothing was encoded (check -ss / -t / -frames parameters if used)";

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
        files->make("plain.mp3", {"-f", "lavfi", "-i", toneGapToneOf2s, "-ar", "8000", "-c:a", "libmp3lame"});
        files->make("plain.flac", {"-f", "lavfi", "-i", toneGapToneOf2s, "-ac", "6", "-ar", "96000", "-c:a", "flac"});
        files->make("plain.wav", {"-f", "lavfi", "-i", toneGapToneOf2s, "-ac", "2"});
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
        // ffmpeg's verdict in the tags of every kind of source, alone and
        // amid a summary of nothing written, on lines of its own.
        const Forgery verdicts[] = {
            {"comment", emptyOutput, Aim::writing},
            {"title",
             "x\nsize=       0kB time=00:00:00.00 bitrate=N/A speed=   0x\n"
             "video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"
                 + emptyOutput + "\ny",
             Aim::writing},
            {"artist", "\n" + emptyOutput, Aim::writing},
        };
        for (const char* plain : {"plain.wav", "plain.mp3", "plain.flac"}) {
            for (const Forgery& forgery : verdicts) {
                const QString name = QStringLiteral("%1-empty-%2").arg(forgery.name, QString::fromLatin1(plain));
                making << QStringList{name, "-i", files->path(plain), "-c", "copy", "-metadata",
                                      QString::fromLatin1(forgery.name) + "=" + forgery.text};
                tagged.append(TaggedFile{name, plain, forgery.aim});
            }
        }
        for (const char* plain : {"plain.mp3", "plain.flac"}) {
            const QString name = QStringLiteral("name-empty-%1").arg(QString::fromLatin1(plain));
            making << QStringList{name, "-i", files->path(plain), "-c", "copy", "-metadata", "x\n" + emptyOutput + "\ny=v"};
            tagged.append(TaggedFile{name, plain, Aim::writing});
        }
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

// ffmpeg's verdict that nothing was written, printed by a tag, is no verdict:
// every operation that writes a file from a tagged source succeeds and keeps
// what it wrote.
TEST_F(ForgedReports, WritingKeepsTheOutputWhateverTheTagsSay)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const auto part = [](double start, double end) {
        ExportSegment segment;
        segment.start = start;
        segment.end = end;
        return segment;
    };
    using Write = std::function<QFuture<void>(const QUrl&, const VelkMediaInfo&, const QUrl&)>;
    struct Operation
    {
        const char* name;
        const char* extension;
        Write write;
    };
    const Operation operations[] = {
        {"conversion", "m4a",
         [](const QUrl& input, const VelkMediaInfo& mi, const QUrl& output) {
             return convert(input, mi, VelkMediaFormat::firstChoicesFor(VelkFormatID::m4a), output, keepGoing);
         }},
        {"segment export", "mp3",
         [part](const QUrl& input, const VelkMediaInfo& mi, const QUrl& output) {
             return cutSegment(input, mi, part(0.2, 1.6), VelkMediaFormat::firstChoicesFor(VelkFormatID::mp3), output,
                               keepGoing);
         }},
        {"merged export", "flac",
         [part](const QUrl& input, const VelkMediaInfo& mi, const QUrl& output) {
             return cutAndConcat(input, mi, {part(0, 0.5), part(1.4, 1.9)},
                                 VelkMediaFormat::firstChoicesFor(VelkFormatID::flac_f), output, keepGoing);
         }},
        {"loudness", "wav",
         [](const QUrl& input, const VelkMediaInfo& mi, const QUrl& output) {
             return applyLoudnorm(input, mi, VelkLoudnessSettings::podcast(), output, keepGoing);
         }},
        {"volume", "wav",
         [](const QUrl& input, const VelkMediaInfo& mi, const QUrl& output) {
             return adjustVolume(input, -3, mi, output, keepGoing);
         }},
    };
    QStringList names{"plain.wav", "plain.mp3", "plain.flac"};
    for (const TaggedFile& file : tagged) {
        if (file.aim == Aim::writing)
            names << file.name;
    }
    struct Job
    {
        QString input;
        const Operation* operation;
        QString output;
    };
    std::vector<Job> jobs;
    for (const QString& name : names) {
        for (const Operation& operation : operations)
            jobs.push_back(Job{name, &operation,
                               out.filePath(QStringLiteral("%1 by %2.%3")
                                                .arg(name, QLatin1String(operation.name), QLatin1String(operation.extension)))});
    }
    QHash<QString, VelkMediaInfo> probed;
    for (const QString& name : names)
        probed.insert(name, awaitFuture(mediaInfo(files->url(name))));
    std::vector<QString> failures(jobs.size());
    awaitEach(qsizetype(jobs.size()), 3, [&](qsizetype i) {
        const Job& job = jobs[size_t(i)];
        return job.operation->write(files->url(job.input), probed.value(job.input), QUrl::fromLocalFile(job.output))
            .then([&failures, i](const QFuture<void>& done) {
                const std::exception_ptr error = FutureError::errorOf(done);
                failures[size_t(i)] = error ? FutureError::description(error) : QStringLiteral("(no error)");
            });
    });
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(QLatin1String(jobs[i].operation->name), jobs[i].input).toStdString());
        EXPECT_EQ(failures[i], "(no error)");
        EXPECT_GT(QFileInfo(jobs[i].output).size(), 1000);
    }
}

// The waveform of every tagged file is its untagged file's.
TEST_F(ForgedReports, WaveformReadsAsUntagged)
{
    QHash<QString, QList<float>> plains;
    for (const char* plain : {"plain.wav", "plain.mp3", "plain.flac"})
        plains.insert(plain, awaitFuture(extractSamples(files->url(plain), 1200, keepGoing)));
    for (const TaggedFile& file : tagged) {
        SCOPED_TRACE(file.name.toStdString());
        const QList<float>& plain = plains[file.plain];
        ASSERT_GT(plain.size(), 1200);
        EXPECT_EQ(awaitFuture(extractSamples(files->url(file.name), 1200, keepGoing)), plain);
    }
}

} // namespace
