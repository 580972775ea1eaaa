#include "services/tools/SilenceDetection.h"

#include "core/NumberFormat.h"
#include "services/tools/OutputRuns.h"
#include "services/tools/ToolFiles.h"
#include "services/tools/ToolOperation.h"
#include "services/tools/ToolOutputText.h"

#include <QRegularExpression>

#include <algorithm>

namespace FFMpegService {

namespace {

// Stretches this short are gaps between two silences, not sound.
constexpr double shortestStretch = 0.01;

// The number that follows the marker on the line, when one does.
std::optional<double> valueAfter(const QString& line, const QString& key)
{
    if (!line.contains(key + QLatin1Char(':')))
        return std::nullopt;
    const qsizetype at = line.indexOf(key + QStringLiteral(": "));
    if (at < 0)
        return std::nullopt;
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList pieces = line.mid(at + key.size() + 2).split(whiteSpace, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return ToolOutputText::number(pieces.first());
}

// The input's length from its "Duration: " line. Only a line that begins with
// the word counts: a tag's value can hold it anywhere on a line of its own.
double reportedDuration(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QStringLiteral("Duration:")))
            continue;
        const QStringList pieces = trimmed.split(QStringLiteral("Duration: "));
        if (pieces.size() < 2)
            return 0;
        return parseTimeText(pieces[1].split(QLatin1Char(',')).first().trimmed());
    }
    return 0;
}

// The length of the file: its "Duration: " line, or, where the container
// states none ("Duration: N/A" for a recorded or streamed Matroska file), how
// far ffmpeg decoded it, so that the sound after the last silence is kept.
double fileLength(const QStringList& lines, const QByteArray& standardError)
{
    const double reported = reportedDuration(lines);
    if (reported > 0)
        return reported;
    return std::max(0.0, ToolOutputText::lastProgressTime(standardError).value_or(0.0));
}

} // namespace

QString silenceFilter(double threshold, double minSilenceDuration)
{
    return QStringLiteral("silencedetect=n=") + NumberFormat::fixed(threshold, 1) + QStringLiteral("dB:d=")
        + NumberFormat::fixed(minSilenceDuration, 3);
}

QFuture<QList<SoundStretch>> detectSilence(const QUrl& file, double threshold, double minSilenceDuration,
                                           const ToolTick& dismiss, ToolRunner& runner)
{
    const QStringList arguments = commonInputArguments()
        + QStringList{QStringLiteral("-vn"),  QStringLiteral("-i"), fileArgument(file),
                      QStringLiteral("-af"),  silenceFilter(threshold, minSilenceDuration),
                      QStringLiteral("-f"),   QStringLiteral("null"), QStringLiteral("-")};
    const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner);
    ToolRunner* const tools = operation.get();
    const QFuture<QList<SoundStretch>> detection = checkInput(file)
        .then([arguments, dismiss, tools] { return run(QStringLiteral("ffmpeg"), arguments, dismiss, *tools); })
        .unwrap()
        // An hour's report is long; it is read off the main thread.
        .then(QtFuture::Launch::Async,
              [](const ToolOutput& output) { return parseSilenceReport(output.standardError); });
    return operation->follow(detection);
}

QList<SoundStretch> parseSilenceReport(const QByteArray& standardError)
{
    const QStringList lines = ToolOutputText::lines(standardError);
    QList<double> starts;
    QList<double> ends;
    for (const QString& line : lines) {
        if (const auto start = valueAfter(line, QStringLiteral("silence_start")))
            starts << *start;
        if (const auto end = valueAfter(line, QStringLiteral("silence_end")))
            ends << *end;
    }
    const double duration = fileLength(lines, standardError);

    if (starts.isEmpty())
        return {{0, duration}};
    QList<SoundStretch> stretches;
    if (starts.first() > shortestStretch)
        stretches << SoundStretch{0, starts.first()};
    for (qsizetype i = 0; i < ends.size(); ++i) {
        const SoundStretch stretch{ends[i], i + 1 < starts.size() ? starts[i + 1] : duration};
        if (stretch.end - stretch.start > shortestStretch)
            stretches << stretch;
    }
    if (stretches.isEmpty() && duration > 0)
        stretches << SoundStretch{0, duration};
    return stretches;
}

double parseTimeText(const QString& text)
{
    return ToolOutputText::timeText(text);
}

} // namespace FFMpegService
