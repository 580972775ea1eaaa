/*
 * Runs ffmpeg to normalise, shift or measure the level of a file, and reads the reports its
 * filters print on standard error. applyLoudnorm() chains two runs: the text of the first goes
 * through extractLoudnormJSON() and MeasuredLoudness::fromJson() into the filter of the second.
 * adjustVolume() needs one run and leaves the output handling to writeOutput(), while
 * measureVolume() writes no file and hands its text to parseVolumeDetect(). Both parsers look for
 * a filter name ending in _0, ffmpeg's name for the first filter of a graph, so a filter put ahead
 * of loudnorm or volumedetect would hide the report.
 */
#include "services/tools/Loudness.h"

#include "core/JsonCoding.h"
#include "core/NumberFormat.h"
#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "services/tools/FilterReport.h"
#include "services/tools/OutputRuns.h"
#include "services/tools/StreamMapping.h"
#include "services/tools/ToolFiles.h"
#include "services/tools/ToolOperation.h"
#include "services/tools/ToolOutputText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace FFMpegService {

namespace {

// What the measuring pass of loudnorm reports.
struct MeasuredLoudness
{
    float inputI = 0;
    float inputTP = 0;
    float inputLRA = 0;
    float inputThresh = 0;
    float outputI = 0;
    float outputTP = 0;
    float outputLRA = 0;
    float outputThresh = 0;
    QString normalizationType;
    float targetOffset = 0;

    // ffmpeg writes every value as a string ("-26.17", "-inf"); a number is
    // read too, anything else counts 0. "normalization_type" is required.
    static MeasuredLoudness fromJson(const QByteArray& text)
    {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError)
            throw PlatformError(QStringLiteral("The data couldn’t be read because it isn’t in the correct format: %1.")
                                    .arg(error.errorString()));
        const QJsonObject object = Json::asObject(document.isObject() ? QJsonValue(document.object()) : QJsonValue());
        const auto value = [&object](const char* key) -> float {
            const QJsonValue json = object.value(QLatin1String(key));
            if (json.isDouble())
                return float(json.toDouble());
            if (json.isString())
                return float(ToolOutputText::number(json.toString()).value_or(0.0));
            return 0;
        };
        MeasuredLoudness measured;
        measured.inputI = value("input_i");
        measured.inputTP = value("input_tp");
        measured.inputLRA = value("input_lra");
        measured.inputThresh = value("input_thresh");
        measured.outputI = value("output_i");
        measured.outputTP = value("output_tp");
        measured.outputLRA = value("output_lra");
        measured.outputThresh = value("output_thresh");
        measured.normalizationType = Json::requireString(object, QStringLiteral("normalization_type"));
        measured.targetOffset = value("target_offset");
        return measured;
    }
};

QString number(float value)
{
    return NumberFormat::shortestDecimal(value);
}

// Both passes start from this same text, so the values measured belong to the target that is then
// applied. For a target of -16.5, -1.5 and 7.5 it reads
// "loudnorm=I=-16.5:TP=-1.5:LRA=7.5:dual_mono=true". The dual_mono option makes a mono file count
// as if played on two speakers; without it, it would measure about 3 LU quieter and end up too
// loud.
QString targetFilter(const VelkLoudnessSettings& target)
{
    return QStringLiteral("loudnorm=I=") + number(target.integrated) + QStringLiteral(":TP=") + number(target.peak)
        + QStringLiteral(":LRA=") + number(target.range) + QStringLiteral(":dual_mono=true");
}

// The JSON form is what extractLoudnormJSON() and fromJson() rely on.
QString measuringFilter(const VelkLoudnessSettings& target)
{
    return targetFilter(target) + QStringLiteral(":print_format=json");
}

// With the measured values at hand, linear=true lets loudnorm apply one constant gain instead of
// riding the level. It is a request: the filter falls back to its dynamic mode where a constant
// gain cannot meet the target.
QString applyingFilter(const VelkLoudnessSettings& target, const MeasuredLoudness& measured)
{
    return targetFilter(target) + QStringLiteral(":measured_I=") + number(measured.inputI)
        + QStringLiteral(":measured_LRA=") + number(measured.inputLRA) + QStringLiteral(":measured_TP=")
        + number(measured.inputTP) + QStringLiteral(":measured_thresh=") + number(measured.inputThresh)
        + QStringLiteral(":offset=") + number(measured.targetOffset) + QStringLiteral(":linear=true");
}

// "mean_volume: -20.5 dB" gives "-20.5 dB". A line without a colon gives an empty string, which
// both readers below turn into 0.
QString afterFirstColon(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : line.mid(colon + 1).trimmed();
}

// The whole remainder must be a number: "n_samples: 88200" gives 88200, but a unit after the
// figure would make it 0.
qint64 integerAfterColon(const QString& line)
{
    bool ok = false;
    const qint64 value = afterFirstColon(line).toLongLong(&ok);
    return ok ? value : 0;
}

// Only the first word is read, so that the unit is dropped: "-20.5 dB" splits into "-20.5" and
// "dB".
float levelAfterColon(const QString& line)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList pieces = afterFirstColon(line).split(whiteSpace, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0;
    return float(ToolOutputText::number(pieces.first()).value_or(0.0));
}

// Silence has no loudness: the measuring pass reports "-inf" (and an offset
// of "inf"), values the applying pass refuses. Such a file keeps its level.
bool isMeasurable(const MeasuredLoudness& measured)
{
    // These are the five values applyingFilter() writes out. A measured value added there needs
    // its test here too.
    return std::isfinite(measured.inputI) && std::isfinite(measured.inputTP) && std::isfinite(measured.inputLRA)
        && std::isfinite(measured.inputThresh) && std::isfinite(measured.targetOffset);
}

// An empty list leaves "-af" out altogether. The second pass still runs, so silence also gets its
// output file, just without a filter.
QStringList levelFilter(const VelkLoudnessSettings& target, const MeasuredLoudness& measured)
{
    if (!isMeasurable(measured))
        return {};
    return {QStringLiteral("-af"), applyingFilter(target, measured)};
}

} // namespace

QStringList coverArtArguments(const VelkMediaInfo& mi)
{
    return audioMapping(mi) + pictureMapping(mi) + videoMapping(mi);
}

QFuture<void> applyLoudnorm(const QUrl& file, const VelkMediaInfo& mi, const VelkLoudnessSettings& target,
                            const QUrl& outURL, const ToolTick& dismiss, ToolRunner& runner)
{
    // applyPass dereferences the audio stream without asking, so this check has to fail the chain
    // before that step is reached.
    const auto requireAudio = [mi] {
        if (!mi.stream(VelkStreamType::audio))
            throw VelkError::noAudioStream();
    };

    // Ticks come one after another on the main thread, so the passes share
    // this count without a lock.
    auto measuredElapsed = std::make_shared<double>(0);
    ToolTick measuringTick;
    ToolTick applyingTick;
    // Without a dismiss callback both ticks stay empty, since wrapping an empty function would
    // throw when called. Otherwise the second pass adds its time to the last one the first pass
    // reported: 12 s of measuring and 3 s of applying reach the caller as 15. The callback's
    // answer is handed back unchanged from either pass.
    if (dismiss) {
        measuringTick = [measuredElapsed, dismiss](double elapsed) {
            *measuredElapsed = elapsed;
            return dismiss(elapsed);
        };
        applyingTick = [measuredElapsed, dismiss](double elapsed) { return dismiss(*measuredElapsed + elapsed); };
    }

    // "-vn" stands before "-i" and so applies to the input, keeping cover and video out of this
    // pass. The null format discards the audio, as only the report on standard error is wanted.
    const QStringList measuring = commonInputArguments()
        + QStringList{QStringLiteral("-vn"), QStringLiteral("-i"), fileArgument(file), QStringLiteral("-af"),
                      measuringFilter(target), QStringLiteral("-f"), QStringLiteral("null")}
        + FilterReport::untaggedOutputArguments() + QStringList{QStringLiteral("/dev/null")};
    // The steps below capture just the raw pointer, so the operation has to outlive them. The
    // whole chain is therefore handed to its follow() at the end.
    const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner);
    ToolRunner* const tools = operation.get();
    // Shared because the claim does not exist yet when the steps are built: claimOutput() gets the
    // place first, applyPass reads the writing URL from it, and settleClaim() receives it last.
    const ClaimPlace claim = std::make_shared<std::optional<OutputFileClaim>>();
    const auto applyPass = [file, mi, target, claim, applyingTick, tools](const ToolOutput& report) {
        const MeasuredLoudness measured
            = MeasuredLoudness::fromJson(extractLoudnormJSON(report.standardError).toUtf8());
        // The source's sample rate is named outright because loudnorm's dynamic mode works at 192
        // kHz, and the output could otherwise end up at another rate than the source.
        const QStringList applying = commonInputArguments() + pictureDecoderHint(mi)
            + QStringList{QStringLiteral("-i"), fileArgument(file)} + levelFilter(target, measured)
            + QStringList{QStringLiteral("-ar"), NumberFormat::integer(mi.stream(VelkStreamType::audio)->sampleRate),
                          QStringLiteral("-map_metadata"), QStringLiteral("0")}
            + coverArtArguments(mi) + writtenFileArguments((*claim)->writingUrl());
        return run(QStringLiteral("ffmpeg"), applying, applyingTick, *tools);
    };
    // The order matters: the measuring pass starts only after the claim has succeeded, so an
    // occupied output path costs no run. An error in one step skips those after it, and
    // settleClaim() gets the outcome either way.
    const QFuture<ToolOutput> applied
        = claimOutput(claim, file, outURL, OutputFileClaim::Existing::refuse, requireAudio)
              .then([measuring, measuringTick, tools] {
                  return run(QStringLiteral("ffmpeg"), measuring, measuringTick, *tools);
              })
              .unwrap()
              .then(applyPass)
              .unwrap();
    return operation->follow(settleClaim(claim, applied, file));
}

QFuture<void> adjustVolume(const QUrl& file, float delta, const VelkMediaInfo& mi, const QUrl& output,
                           const ToolTick& dismiss, ToolRunner& runner)
{
    // The target is a parameter because writeOutput() supplies the path to write. The gain carries
    // one decimal, so -3 becomes "volume=-3.0dB" and a change of 0.04 dB comes out as 0.0.
    const auto arguments = [file, delta, mi](const QUrl& target) {
        return commonInputArguments() + pictureDecoderHint(mi)
            + QStringList{QStringLiteral("-i"), fileArgument(file), QStringLiteral("-map_metadata"), QStringLiteral("0")}
            + coverArtArguments(mi)
            + QStringList{QStringLiteral("-filter:a"),
                          QStringLiteral("volume=") + NumberFormat::fixed(delta, 1) + QStringLiteral("dB")}
            + writtenFileArguments(target);
    };
    return writeOutput(file, output, OutputFileClaim::Existing::refuse, arguments, dismiss, runner, [mi] {
        if (!mi.hasAudio())
            throw VelkError::noAudioStream();
    });
}

QFuture<VelkVolumeMeasure> measureVolume(const QUrl& file, ToolRunner& runner)
{
    // ffmpeg opens its inputs before its outputs whatever their order on the command line. The
    // filter and format options ahead of /dev/null therefore belong to that output, although the
    // input is named last.
    const QStringList arguments = commonInputArguments()
        + QStringList{QStringLiteral("-vn"), QStringLiteral("-filter:a"), QStringLiteral("volumedetect"), QStringLiteral("-f"),
                      QStringLiteral("null")}
        + FilterReport::untaggedOutputArguments()
        + QStringList{QStringLiteral("/dev/null"), QStringLiteral("-i"), fileArgument(file)};
    const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner);
    ToolRunner* const tools = operation.get();
    const QFuture<VelkVolumeMeasure> measure = checkInput(file)
        .then([arguments, tools] { return run(QStringLiteral("ffmpeg"), arguments, {}, *tools); })
        .unwrap()
        .then([](const ToolOutput& output) { return parseVolumeDetect(output.standardError); });
    return operation->follow(measure);
}

QString extractLoudnormJSON(const QByteArray& standardError)
{
    // Going by the filter's own lines keeps a tag or file name that merely looks like a report
    // from being taken for one.
    const QStringList lines = FilterReport::RunText::of(standardError).work;
    const auto first = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) {
        return FilterReport::reportText(line, QStringLiteral("Parsed_loudnorm_0")).has_value();
    });
    if (first == lines.cend())
        throw VelkError::parseOutput(QString::fromUtf8(standardError));
    // The report is one message: the lines after its first carry no prefix of
    // their own, and nothing else is printed between them.
    static const QRegularExpression prefix(QStringLiteral("^\\[.*?\\] "));
    // The JSON begins on the line after the filter's first, hence std::next(). Lines are joined
    // without breaks, which JSON does not need, and the first closing brace ends the report
    // because it is one flat object. If no brace comes, the partial text is returned and
    // fromJson() rejects it.
    QString json;
    for (auto line = std::next(first); line != lines.cend(); ++line) {
        const QString remainder = QString(*line).remove(prefix);
        json += remainder;
        if (remainder.contains(QLatin1Char('}')))
            break;
    }
    return json;
}

VelkVolumeMeasure parseVolumeDetect(const QByteArray& standardError)
{
    VelkVolumeMeasure measure;
    measure.histogram.clear();
    // Separate flags are needed because 0 dB is a valid level, so the value alone cannot show
    // whether its line was printed.
    bool meanSeen = false;
    bool maxSeen = false;
    for (const QString& printed : FilterReport::RunText::of(standardError).work) {
        const std::optional<QString> report
            = FilterReport::reportText(printed, QStringLiteral("Parsed_volumedetect_0"));
        if (!report)
            continue;
        const QString& line = *report;
        if (line.contains(QStringLiteral("n_samples"))) {
            measure.totalSamples = integerAfterColon(line);
        } else if (line.contains(QStringLiteral("mean_volume"))) {
            measure.mean = levelAfterColon(line);
            meanSeen = true;
        } else if (line.contains(QStringLiteral("max_volume"))) {
            measure.max = levelAfterColon(line);
            maxSeen = true;
        } else if (const qsizetype at = line.indexOf(QStringLiteral("histogram_")); at >= 0) {
            // The key runs up to the colon: "histogram_18db: 133" is stored as "histogram_18db"
            // with 133. A line without a colon keeps its whole remainder as the key, with a count
            // of 0.
            const qsizetype colon = line.indexOf(QLatin1Char(':'), at);
            const QString key = (colon < 0 ? line.mid(at) : line.mid(at, colon - at)).trimmed();
            measure.histogram.insert(key, integerAfterColon(line));
        }
    }
    // Only the two levels are required. A missing sample count or histogram is no error, and the
    // histogram is then empty.
    if (!meanSeen || !maxSeen)
        throw VelkError::parseOutput(QString::fromUtf8(standardError));
    return measure;
}

} // namespace FFMpegService
