#include "services/tools/SilenceDetection.h"

#include "core/NumberFormat.h"
#include "services/tools/FilterReport.h"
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

// The number that follows the key at the start of a report's text
// ("silence_end: 3 | silence_duration: 1" gives 3 for "silence_end").
std::optional<double> valueAfter(const QString& report, const QString& key)
{
    const QString opening = key + QStringLiteral(": ");
    if (!report.startsWith(opening))
        return std::nullopt;
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList pieces = report.mid(opening.size()).split(whiteSpace, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return ToolOutputText::number(pieces.first());
}

// The length the input's description states, from its "Duration: " line.
// Only a line that begins with the word counts, yet a tag's name can still
// print one: such a line may claim a longer length, which the decoded end
// then bounds, but never a shorter one, which would cut sound off. Nothing
// when none is stated ("Duration: N/A", as a recorder writes Matroska), or
// when any such line says so.
std::optional<double> statedDuration(const QStringList& description)
{
    std::optional<double> longest;
    for (const QString& line : description) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QStringLiteral("Duration:")))
            continue;
        const qsizetype at = trimmed.indexOf(QStringLiteral("Duration: "));
        const double stated
            = at < 0 ? 0.0 : parseTimeText(trimmed.mid(at + 10).split(QLatin1Char(',')).first().trimmed());
        if (!(stated > 0))
            return std::nullopt;
        longest = std::max(longest.value_or(0.0), stated);
    }
    return longest;
}

// The length of the file: where decoding ended, which is where the sound
// ends when a header claims more (MP3 padding, an ADTS estimate, a lying
// Xing header), bounded by the stated length; the stated length alone when
// ffmpeg reported no progress.
double fileLength(const FilterReport::RunText& text)
{
    const std::optional<double> stated = statedDuration(text.description);
    const std::optional<double> decoded = ToolOutputText::lastProgressTime(text.work);
    if (decoded && *decoded > 0)
        return stated ? std::min(*stated, *decoded) : *decoded;
    return stated.value_or(0.0);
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
                      QStringLiteral("-f"),   QStringLiteral("null")}
        + FilterReport::untaggedOutputArguments() + QStringList{QStringLiteral("-")};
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
    const FilterReport::RunText text = FilterReport::RunText::of(standardError);
    QList<double> starts;
    QList<double> ends;
    for (const QString& line : text.work) {
        const std::optional<QString> report = FilterReport::reportText(line, QStringLiteral("silencedetect"));
        if (!report)
            continue;
        if (const auto start = valueAfter(*report, QStringLiteral("silence_start")))
            starts << *start;
        if (const auto end = valueAfter(*report, QStringLiteral("silence_end")))
            ends << *end;
    }
    const double duration = fileLength(text);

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
