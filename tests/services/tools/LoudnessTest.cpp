/*
 * Checks the ffmpeg command lines that normalise loudness and change or measure volume, and the
 * reading of the loudnorm and volumedetect reports that ffmpeg prints on standard error. For the
 * operations, a test queues the runner's answers in the order the runs will come, waits for the
 * operation's future and then compares the recorded calls. Normalising takes two runs: numbers
 * from the report scripted for the first must reappear in the filter of the second. Other tests
 * hand report text straight to the parsers, and the last one checks the defaults, the JSON form
 * and the hash of the value types.
 */
#include "support/MediaValues.h"
#include "ScriptedToolRunner.h"
#include "WrittenAside.h"
#include "support/StandInFileFolder.h"
#include "support/FutureWait.h"

#include "core/JsonCoding.h"
#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "services/tools/Loudness.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

using namespace FFMpegService;
using namespace MediaValues;
using halyard::test::awaitFuture;

namespace {

// The full command lines compared below begin with these, spelled out here, so a change to them in
// the operations has to be repeated in this list.
const QStringList common{"-hide_banner", "-fflags", "+genpts", "-err_detect", "ignore_err", "-max_error_rate", "1.0"};

// Probing and tool runs are scripted; only the files are real.
class LoudnessOperations : public ::testing::Test
{
protected:
    // Declared before input and output because both are initialised from it. The input exists on
    // disk from the start; the output does not until an operation has written it.
    halyard::test::StandInFileFolder folder{QStringLiteral("in.mp3")};
    QUrl input = folder.url();
    QUrl output = QUrl::fromLocalFile(folder.filePath("out.mp3"));
    ScriptedToolRunner runner;
};

// Puts a progress line and the filter's own line before the body and another bracketed line after
// it, so the parser has to cut the report out of its surroundings.
QByteArray loudnormReport(const QByteArray& body)
{
    return "size=N/A time=00:00:10.00 bitrate=N/A speed=18.9x\n"
           "[Parsed_loudnorm_0 @ 0x55f682213140] \n"
        + body + "\n[out#0 @ 0x1] after the report\n";
}

// Every value is a string, as ffmpeg writes them. The four input_ values and target_offset go on
// to the second pass; the output_ values do not show up in its filter.
const QByteArray ffmpegsReport = "{\n"
                                 "\t\"input_i\" : \"-26.17\",\n"
                                 "\t\"input_tp\" : \"-17.02\",\n"
                                 "\t\"input_lra\" : \"0.00\",\n"
                                 "\t\"input_thresh\" : \"-36.17\",\n"
                                 "\t\"output_i\" : \"-16.00\",\n"
                                 "\t\"output_tp\" : \"-6.85\",\n"
                                 "\t\"output_lra\" : \"0.10\",\n"
                                 "\t\"output_thresh\" : \"-26.00\",\n"
                                 "\t\"normalization_type\" : \"dynamic\",\n"
                                 "\t\"target_offset\" : \"-0.30\"\n"
                                 "}";

TEST_F(LoudnessOperations, TwoPassesMeasureThenApplyTheMeasuredValues)
{
    // Answers are used up in order: the report for the measuring run, then an empty one for the
    // applying run.
    runner.thenPrintError(loudnormReport(ffmpegsReport));
    runner.thenPrintError({});
    VelkMediaInfo mi = audioWithCover(600);
    mi.streams[0].sampleRate = 48000;

    awaitFuture(applyLoudnorm(input, mi, VelkLoudnessSettings::podcast(), output, {}, runner));

    ASSERT_EQ(runner.calls().size(), 2u);
    const QString in = "file:" + input.toLocalFile();
    // The measuring pass leaves the picture out and writes to the null muxer, since all it is run
    // for is the JSON report on standard error.
    EXPECT_EQ(runner.calls()[0].arguments,
              common + QStringList({"-vn", "-i", in, "-af",
                                    "loudnorm=I=-16.0:TP=-2.0:LRA=7.0:dual_mono=true:print_format=json", "-f", "null",
                                    "-map_metadata", "-1", "-map_chapters", "-1", "/dev/null"}));
    // The measured values are parsed and printed again, not copied as text: "-0.30" arrives as
    // offset=-0.3 and "0.00" as measured_LRA=0.0. The source's 48000 Hz is named with -ar because
    // loudnorm may put out audio at a higher rate of its own.
    EXPECT_EQ(withOutputNamed(runner.calls()[1].arguments, output),
              common + QStringList({"-i", in, "-af",
                                    "loudnorm=I=-16.0:TP=-2.0:LRA=7.0:dual_mono=true:measured_I=-26.17:measured_LRA=0.0:"
                                    "measured_TP=-17.02:measured_thresh=-36.17:offset=-0.3:linear=true",
                                    "-ar", "48000", "-map_metadata", "0", "-map", "0:0", "-map", "0:1", "-c:v", "copy",
                                    "-progress", "pipe:1", "file:" + output.toLocalFile(), "-y"}));
    EXPECT_TRUE(QFile::exists(output.toLocalFile()));
}

TEST_F(LoudnessOperations, ReportValuesAsFfmpegWritesThem)
{
    // The last field is a piece of the second pass's filter. A value may be a string or a bare
    // number; text that is no number, such as "x", and a key that is absent both become 0.0. In
    // the last case the second input_i, -5.00, comes after the closing brace and must not replace
    // -19.00.
    struct Case { const char* name; QByteArray report; const char* measured; };
    const Case cases[] = {
        {"numbers and strings",
         "{\"input_i\": \"-30.50\", \"input_tp\": -3.5, \"input_lra\": \"x\", \"input_thresh\": \"-70.00\","
         " \"normalization_type\": \"linear\", \"target_offset\": 0.25}",
         "measured_I=-30.5:measured_LRA=0.0:measured_TP=-3.5:measured_thresh=-70.0:offset=0.25"},
        // A tag in Latin-1 printed before the report leaves it readable.
        {"bytes that are not UTF-8 before the report",
         "{\"input_i\": \"-20.5\", \"normalization_type\": \"dynamic\"}\n    title : Caf\xe9",
         "measured_I=-20.5:measured_LRA=0.0:measured_TP=0.0:measured_thresh=0.0:offset=0.0"},
        {"no target offset", "{\"input_i\": \"-20.5\", \"normalization_type\": \"dynamic\"}",
         "measured_I=-20.5:measured_LRA=0.0:measured_TP=0.0:measured_thresh=0.0:offset=0.0"},
        {"bracketed prefixes and lines after the closing brace",
         "[Parsed_loudnorm_0 @ 0x1] {\n[Parsed_loudnorm_0 @ 0x1] \"input_i\" : \"-19.00\",\n"
         "[Parsed_loudnorm_0 @ 0x1] \"normalization_type\" : \"dynamic\"\n[Parsed_loudnorm_0 @ 0x1] }\n"
         "[Parsed_loudnorm_0 @ 0x1] \"input_i\" : \"-5.00\"",
         "measured_I=-19.0:measured_LRA=0.0:measured_TP=0.0:measured_thresh=0.0:offset=0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedToolRunner scripted;
        scripted.thenPrintError(loudnormReport(c.report));
        scripted.thenPrintError({});
        // The cases share one output path, so the file written for the case before is removed
        // first.
        QFile::remove(output.toLocalFile());
        // With the threshold alone given, the other settings take their defaults, which is where
        // I=-24.0, TP=-2.0 and LRA=7.0 in the expected prefix come from.
        awaitFuture(applyLoudnorm(input, audio(), VelkLoudnessSettings(0), output, {}, scripted));
        ASSERT_EQ(scripted.calls().size(), 2u);
        // The filter is the argument after "-af". Without one, indexOf gives -1 and this reads
        // argument 0, which then fails the prefix check.
        const QString filter = scripted.calls()[1].arguments.at(scripted.calls()[1].arguments.indexOf("-af") + 1);
        EXPECT_TRUE(filter.startsWith("loudnorm=I=-24.0:TP=-2.0:LRA=7.0:dual_mono=true:")) << filter.toStdString();
        EXPECT_TRUE(filter.contains(c.measured)) << filter.toStdString();
    }
}

TEST_F(LoudnessOperations, UnreadableReportsFailAndLeaveNoOutput)
{
    // A null description means that a PlatformError is expected in place of a VelkError: a report
    // was found, but its JSON lacks a key that has to be there.
    struct Case { const char* name; QByteArray standardError; const char* description; };
    const Case cases[] = {
        {"no report", "[out] nothing here\n", "Failed to parse tool output: [out] nothing here\n"},
        {"no normalisation type", loudnormReport("{\"input_i\": \"-20.5\"}"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedToolRunner scripted;
        // One answer is enough, because the operation has to end before it starts the applying
        // run.
        scripted.thenPrintError(c.standardError);
        try {
            awaitFuture(applyLoudnorm(input, audio(), VelkLoudnessSettings::video(), output, {}, scripted));
            ADD_FAILURE() << "no error";
        } catch (const VelkError& error) {
            // A VelkError in the case that expects a PlatformError ends the test here, before the
            // null description would be turned into a string.
            ASSERT_NE(c.description, nullptr) << error.what();
            EXPECT_EQ(error.errorDescription(), QString::fromUtf8(c.description));
        } catch (const PlatformError& error) {
            EXPECT_EQ(c.description, nullptr) << error.what();
        }
        EXPECT_EQ(scripted.calls().size(), 1u);
        EXPECT_FALSE(QFile::exists(output.toLocalFile()));
    }
}

// Silence has no loudness: loudnorm measures "-inf", which its applying pass
// would refuse. The file is written again at its own level.
TEST_F(LoudnessOperations, SilenceKeepsItsLevel)
{
    // Here the target offset is infinite too, not just the measured input values, so none of these
    // numbers could go into a filter.
    const QByteArray silence = "{\n\t\"input_i\" : \"-inf\",\n\t\"input_tp\" : \"-inf\",\n\t\"input_lra\" : \"0.00\",\n"
                               "\t\"input_thresh\" : \"-inf\",\n\t\"output_i\" : \"-inf\",\n\t\"output_tp\" : \"-inf\",\n"
                               "\t\"output_lra\" : \"0.00\",\n\t\"output_thresh\" : \"-inf\",\n"
                               "\t\"normalization_type\" : \"dynamic\",\n\t\"target_offset\" : \"inf\"\n}";
    runner.thenPrintError(loudnormReport(silence));
    runner.thenPrintError({});
    awaitFuture(applyLoudnorm(input, audio(), VelkLoudnessSettings::podcast(), output, {}, runner));
    ASSERT_EQ(runner.calls().size(), 2u);
    const QStringList applying = runner.calls()[1].arguments;
    // The filter is dropped as a whole. Reading "-inf" as 0.0, as happens to other text that is no
    // number, would apply a gain based on a false measurement.
    EXPECT_FALSE(applying.contains("-af"));
    EXPECT_FALSE(applying.join(' ').contains("inf")) << applying.join(' ').toStdString();
    EXPECT_TRUE(QFile::exists(output.toLocalFile()));
}

// The caller sees one rising count over both passes.
TEST_F(LoudnessOperations, TicksOfTheSecondPassContinueTheFirst)
{
    // The first run has to tick and also return a report, so it is scripted by hand; the second
    // needs ticks alone.
    runner.then([](const QStringList&, const ToolTick& tick) {
        for (double elapsed : {0.0, 0.2, 3.0})
            tick(elapsed);
        return ToolOutput{{}, loudnormReport(ffmpegsReport)};
    });
    runner.thenTick({0.0, 0.2});
    std::vector<double> seen;
    awaitFuture(applyLoudnorm(input, audio(), VelkLoudnessSettings::podcast(), output,
                              [&seen](double elapsed) {
                                  seen.push_back(elapsed);
                                  // False tells the run to go on.
                                  return false;
                              },
                              runner));
    // The first pass ends at 3.0, and that is added to the ticks of the second: 0.0 becomes 3.0
    // and 0.2 becomes 3.2. The count therefore stands still once at the change of passes but never
    // falls.
    EXPECT_EQ(seen, (std::vector<double>{0.0, 0.2, 3.0, 3.0, 3.2}));
}

TEST_F(LoudnessOperations, AdjustVolumeKeepsPictureAndVideo)
{
    // The change in decibels is printed with one decimal and its sign only when negative: 3 gives
    // "3.0dB".
    struct Case { float delta; const char* filter; };
    for (const Case& c : {Case{3, "volume=3.0dB"}, Case{-2.5f, "volume=-2.5dB"}}) {
        ScriptedToolRunner scripted;
        scripted.thenPrintError({});
        // Unlike the cover made with 600 in the two-pass test, which is copied, this one is
        // encoded again: mjpeg is named before -i as the decoder and after the maps as the
        // encoder.
        VelkMediaInfo mi = audioWithCover(0);
        QFile::remove(output.toLocalFile());
        awaitFuture(adjustVolume(input, c.delta, mi, output, {}, scripted));
        ASSERT_EQ(scripted.calls().size(), 1u);
        EXPECT_EQ(withOutputNamed(scripted.calls()[0].arguments, output),
                  common + QStringList({"-c:v", "mjpeg", "-i", "file:" + input.toLocalFile(), "-map_metadata", "0",
                                        "-map", "0:0", "-map", "0:1", "-c:v", "mjpeg", "-q:v", "2", "-filter:a",
                                        c.filter, "-progress", "pipe:1", "file:" + output.toLocalFile(), "-y"}));
    }

    // A stream of type video is no cover picture. It is mapped and copied, so a change of volume
    // does not encode a film again.
    VelkMediaInfo movie = audio();
    movie.streams << stream(1, VelkStreamType::video, 1280);
    EXPECT_EQ(coverArtArguments(movie), QStringList({"-map", "0:0", "-map", "0:1", "-c:v", "copy"}));
}

TEST_F(LoudnessOperations, MeasureVolumeReadsTheInputLast)
{
    // ffmpeg sorts its command line into inputs and outputs, so the input may follow /dev/null.
    // The options placed before /dev/null belong to that output.
    runner.thenPrintError("[Parsed_volumedetect_0 @ 0x1] mean_volume: -20.0 dB\n"
                          "[Parsed_volumedetect_0 @ 0x1] max_volume: -3.0 dB\n");
    const VelkVolumeMeasure measure = awaitFuture(measureVolume(input, runner));
    EXPECT_EQ(runner.calls()[0].arguments,
              common + QStringList({"-vn", "-filter:a", "volumedetect", "-f", "null", "-map_metadata", "-1",
                                    "-map_chapters", "-1", "/dev/null", "-i", "file:" + input.toLocalFile()}));
    EXPECT_EQ(measure.mean, -20.0f);
    EXPECT_EQ(measure.max, -3.0f);
}

TEST(VolumeDetectReport, ReadsCountsLevelsAndHistogram)
{
    // The histogram_1db line comes twice and the later count, 90, stands. The -50.0 of a second
    // volumedetect filter must not replace the first one's peak, and a line with another prefix is
    // not counted.
    const QByteArray output = "[Parsed_volumedetect_0 @ 0x557f] n_samples: 882000\n"
                              "[Parsed_volumedetect_0 @ 0x557f] mean_volume: -28.5 dB\n"
                              "[Parsed_volumedetect_0 @ 0x557f] max_volume: -1.0 dB\n"
                              "[Parsed_volumedetect_0 @ 0x557f] histogram_0db: 14\n"
                              "[Parsed_volumedetect_0 @ 0x557f] histogram_1db: 88\n"
                              "[Parsed_volumedetect_0 @ 0x557f] histogram_1db: 90\n"
                              "[Parsed_volumedetect_1 @ 0x557f] max_volume: -50.0 dB\n"
                              "[other] histogram_2db: 5\n";
    const VelkVolumeMeasure measure = parseVolumeDetect(output);
    EXPECT_EQ(measure.totalSamples, 882000);
    EXPECT_EQ(measure.mean, -28.5f);
    EXPECT_EQ(measure.max, -1.0f);
    EXPECT_EQ(measure.histogram, (QMap<QString, qint64>{{"histogram_0db", 14}, {"histogram_1db", 90}}));
    EXPECT_EQ(measure.sampleCount(0), 14);
    // The sign of the level is ignored, so -1 and 1 both look up histogram_1db. A level without a
    // line gives no value, which is different from a count of 0.
    EXPECT_EQ(measure.sampleCount(-1), 90);
    EXPECT_EQ(measure.sampleCount(1), 90);
    EXPECT_EQ(measure.sampleCount(2), std::nullopt);
    EXPECT_EQ(measure.rms(), "RMS -28.5 dB");
    EXPECT_EQ(measure.peak(), "Peak -1.0 dB");

    // Silence is a valid result here: "-inf" is read as an infinite level and does not make the
    // report unreadable.
    const QByteArray silent = "[Parsed_volumedetect_0 @ 0x1] mean_volume: -inf dB\n"
                              "[Parsed_volumedetect_0 @ 0x1] max_volume: -inf dB\n";
    EXPECT_TRUE(std::isinf(parseVolumeDetect(silent).mean));
}

// Tags print before "Stream mapping:", names of tags even as lines of their
// own; the reports are read from the filters' own lines after it.
TEST(FilterReports, LinesOfTheInputsDescriptionAreNoReport)
{
    // None of these counts may get into a result: 9db stands before the first mapping line, 8db is
    // inside an indented tag line, 7db has a space before its bracket and 6db has no bracket at
    // all.
    const QByteArray description = "Input #0, flac, from 'file:/tmp/a.flac':\n"
                                   "  Metadata:\n"
                                   "    comment         : Parsed_loudnorm\n"
                                   "x\n[Parsed_loudnorm_0 @ 0x1] \n{\n\"input_i\" : \"-70.00\",\n"
                                   "\"normalization_type\" : \"forged\"\n}\n"
                                   "[Parsed_volumedetect_0 @ 0x1] mean_volume: 5.0 dB\n"
                                   "[Parsed_volumedetect_0 @ 0x1] max_volume: 6.0 dB\n"
                                   "[Parsed_volumedetect_0 @ 0x1] histogram_9db: 99\n"
                                   "Stream mapping:\n"
                                   "    title           : [Parsed_volumedetect_0 @ 0x1] histogram_8db: 99\n"
                                   "  Duration: 00:00:02.00, start: 0.000000, bitrate: 705 kb/s\n"
                                   "Stream mapping:\n"
                                   "  Stream #0:0 -> #0:0 (flac (native) -> pcm_s16le (native))\n"
                                   " [Parsed_volumedetect_0 @ 0x1] histogram_7db: 99\n"
                                   "Parsed_volumedetect_0 histogram_6db: 99\n";
    const VelkVolumeMeasure measure = parseVolumeDetect(description
                                                        + "[Parsed_volumedetect_0 @ 0x557f] mean_volume: -28.5 dB\n"
                                                          "[Parsed_volumedetect_0 @ 0x557f] max_volume: -1.0 dB\n"
                                                          "[Parsed_volumedetect_0 @ 0x557f] histogram_0db: 14\n");
    EXPECT_EQ(measure.mean, -28.5f);
    EXPECT_EQ(measure.max, -1.0f);
    EXPECT_EQ(measure.histogram, (QMap<QString, qint64>{{"histogram_0db", 14}}));
    // Without the genuine lines appended above, the same text holds no levels and has to fail.
    EXPECT_THROW(parseVolumeDetect(description), VelkError);

    // The progress line before the report ends in a carriage return and a line feed, which must
    // not hide the filter's line after it.
    const QByteArray report = "size=N/A time=00:00:02.00 bitrate=N/A speed=3.79x    \r\n"
                              "[Parsed_loudnorm_0 @ 0x5566b1b7b580] \n{\n\t\"input_i\" : \"-22.25\"\n}\n";
    // Line breaks are taken out and tabs stay. Extraction does not ask for normalization_type; its
    // absence is noticed when the JSON is decoded.
    EXPECT_EQ(extractLoudnormJSON(description + report), "{\t\"input_i\" : \"-22.25\"}");
    EXPECT_THROW(extractLoudnormJSON(description), VelkError);
}

TEST(VolumeDetectReport, MissingLevelsFail)
{
    // Either level alone is not enough. The absent one is not filled in from the defaults of
    // VelkVolumeMeasure, and the error carries the whole output.
    for (const QByteArray& output : {QByteArray("[Parsed_volumedetect_0 @ 0x1] mean_volume: -20.0 dB\n"),
                                     QByteArray("[Parsed_volumedetect_0 @ 0x1] max_volume: -3.0 dB\n")}) {
        try {
            parseVolumeDetect(output);
            ADD_FAILURE() << "no error";
        } catch (const VelkError& error) {
            EXPECT_EQ(error.errorDescription(), "Failed to parse tool output: " + QString::fromUtf8(output));
        }
    }
}

TEST(LoudnessValues, SettingsPresetsDefaultsAndStoredForm)
{
    const VelkLoudnessSettings podcast = VelkLoudnessSettings::podcast();
    // The arguments are threshold, integrated loudness, range and peak, in that order. All are
    // plain numbers, so two of them swapped would still compile.
    EXPECT_EQ(podcast, VelkLoudnessSettings(0, -16, 7, -2));
    EXPECT_EQ(VelkLoudnessSettings::video(), VelkLoudnessSettings(0, -14, 7, -2));
    EXPECT_EQ(VelkLoudnessSettings(-50), VelkLoudnessSettings(-50, -24, 7, -2));
    // The stored text is compact with its keys in alphabetical order.
    EXPECT_EQ(Json::toText(podcast.toJson()), R"({"integrated":-16,"peak":-2,"range":7,"threshold":0})");
    EXPECT_EQ(VelkLoudnessSettings::fromJson(podcast.toJson()), podcast);
    // The threshold is required when reading: a stored form without it is an error and does not
    // fall back to 0.
    EXPECT_THROW(VelkLoudnessSettings::fromJson(Json::fromText(R"({"integrated":-16,"peak":-2,"range":7})")),
                 PlatformError);

    // A measure that was never filled in reads -16 and -5, so these two values do not prove that
    // anything was measured.
    VelkVolumeMeasure measure;
    EXPECT_EQ(measure.totalSamples, 0);
    EXPECT_EQ(measure.mean, -16.0f);
    EXPECT_EQ(measure.max, -5.0f);
    measure.histogram.insert("histogram_3db", 7);
    EXPECT_EQ(VelkVolumeMeasure::fromJson(measure.toJson()), measure);
    // Equal values must hash alike, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(VelkVolumeMeasure::fromJson(measure.toJson())), qHash(measure));
}

} // namespace
