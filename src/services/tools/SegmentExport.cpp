/*
 * Builds the ffmpeg arguments that write one segment, or several merged into one file, and hands
 * them to writeOutput() to run. cutSegment() and cutAndConcat() each pass it a function that makes
 * the argument list for a given target, and a check that throws for segments that cannot be
 * written. Both ways share the level, fade and encoding helpers, but a lone segment is cut by
 * seeking while a merge trims inside a filter graph. The argument and filter functions check
 * nothing themselves, so callers that use them directly must pass sound segments.
 */
#include "services/tools/SegmentExport.h"

#include "core/NumberFormat.h"
#include "core/VelkError.h"
#include "services/tools/FFMpegEncoder.h"
#include "services/tools/FormatFit.h"
#include "services/tools/OutputRuns.h"
#include "services/tools/ToolFiles.h"

#include <algorithm>
#include <cmath>

namespace FFMpegService {

namespace {

// Times travel with three decimals, so a shorter segment would be cut to
// nothing.
constexpr double shortestLength = 0.001;
// A level below this counts as this (-60 dB): the logarithm of 0 has no value.
constexpr double quietestVolume = 0.001;

QString seconds(double value)
{
    return NumberFormat::fixed(value, 3);
}

double length(const ExportSegment& segment)
{
    // Negative when the end comes before the start; checkSegment() refuses such a segment before a
    // run.
    return segment.end - segment.start;
}

QString gain(const ExportSegment& segment)
{
    // Written so that NaN counts as the quietest level too.
    const double volume = segment.volume >= quietestVolume ? segment.volume : quietestVolume;
    // A volume of 0.5 gives 20 * log10(0.5) = -6.02, written as "volume=-6.0dB"; 0 is raised to
    // 0.001 and gives -60.0dB. There is no upper limit: 2 gives 6.0dB.
    return QStringLiteral("volume=") + NumberFormat::fixed(20.0 * std::log10(volume), 1) + QStringLiteral("dB");
}

// The fades of a segment, each cut to the segment's length.
QStringList fades(const ExportSegment& segment)
{
    QStringList filters;
    const double segmentLength = length(segment);
    // A duration of 0, below 0 or NaN adds no filter, even with the fade switched on.
    if (segment.fadeIn && segment.fadeInDuration > 0)
        filters << QStringLiteral("afade=t=in:d=") + seconds(std::min(segmentLength, segment.fadeInDuration));
    if (segment.fadeOut && segment.fadeOutDuration > 0) {
        const double fadeLength = std::min(segmentLength, segment.fadeOutDuration);
        // The start counts from the segment's own beginning, so the timestamps must have been
        // reset before this filter. A 3 s fade on a 10 s segment starts at 7.000; on a 2 s segment
        // it is cut to 2 s and starts at 0.000.
        const double fadeStart = std::max(0.0, segmentLength - fadeLength);
        filters << QStringLiteral("afade=t=out:st=") + seconds(fadeStart) + QStringLiteral(":d=") + seconds(fadeLength);
    }
    return filters;
}

// A segment ffmpeg would answer with an empty file, reported as success.
void checkSegment(const ExportSegment& segment, const VelkMediaInfo& mi)
{
    const QString range = QStringLiteral("The segment from %1 s to %2 s").arg(seconds(segment.start), seconds(segment.end));
    // An infinite end would pass the length test alone, hence the separate tests for finite times.
    // An end before the start fails as a length below the shortest.
    if (!std::isfinite(segment.start) || !std::isfinite(segment.end) || !(length(segment) >= shortestLength))
        throw VelkError::dataIsEmpty(range + QStringLiteral(" has no length"));
    const double duration = mi.format.duration;
    // A duration of 0 means the length is not known, and then only a negative start is refused. An
    // end past the file is let through: 8 s to 12 s of a 10 s file passes, a start at 10 s does
    // not.
    if (segment.start < 0 || (duration > 0 && segment.start >= duration))
        throw VelkError::dataIsEmpty(range + QStringLiteral(" lies outside the file, which lasts %1 s").arg(seconds(duration)));
}

QStringList encodingArguments(const VelkMediaFormat& format, const VelkMediaInfo& mi)
{
    // Sample rate, codec and bitrate come from the fitted format, the channel count from the
    // requested one. A rate or bitrate of 0 leaves its option out, and with it the choice to
    // ffmpeg.
    const FormatFit::FittedFormat fitted = FormatFit::forExport(format, FormatFit::SourceAudio::of(mi));
    QStringList arguments;
    if (fitted.sampleRate > 0)
        arguments << QStringLiteral("-ar") << NumberFormat::integer(fitted.sampleRate);
    arguments << QStringLiteral("-ac") << NumberFormat::integer(format.channelLayout.channelCount());
    arguments << QStringLiteral("-c:a") << FFMpegEncoder::name(fitted.codec);
    if (fitted.bitrate > 0)
        arguments << QStringLiteral("-b:a") << FFMpegEncoder::kilobits(fitted.bitrate);
    return arguments;
}

} // namespace

QString segmentFilterChain(const ExportSegment& segment)
{
    // The timestamp reset stands first because the fades after it count from 0.
    return (QStringList{QStringLiteral("asetpts=PTS-STARTPTS"), gain(segment)} + fades(segment)).join(QLatin1Char(','));
}

QString mergeFilterGraph(const QList<ExportSegment>& segments)
{
    QStringList parts;
    QString labels;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const ExportSegment& segment = segments[i];
        const QString label = QStringLiteral("[a") + NumberFormat::integer(i) + QLatin1Char(']');
        // atrim keeps the source's timestamps, so each chain resets them before its fades. Every
        // chain reads the input anew, so segments may overlap or stand out of time order.
        const QStringList chain = QStringList{QStringLiteral("[0:a]atrim=start=") + seconds(segment.start)
                                                  + QStringLiteral(":end=") + seconds(segment.end),
                                              QStringLiteral("asetpts=PTS-STARTPTS"), gain(segment)}
            + fades(segment);
        parts << chain.join(QLatin1Char(',')) + label;
        labels += label;
    }
    // concat joins its inputs in the order of the labels, and n must match their number: two
    // segments end the graph with "[a0][a1]concat=n=2:v=0:a=1[out]".
    parts << labels + QStringLiteral("concat=n=") + NumberFormat::integer(segments.size())
            + QStringLiteral(":v=0:a=1[out]");
    return parts.join(QLatin1Char(';'));
}

// For 10 s to 12.5 s this gives "-ss 10.000" and "-to 2.500". ffmpeg applies options to the next
// file named, so the encoding arguments must stay ahead of the output.
QStringList segmentArguments(const QUrl& input, const VelkMediaInfo& mi, const ExportSegment& segment,
                             const VelkMediaFormat& outputFormat, const QUrl& output)
{
    // The seek stands before the input (a fast seek); "-to" after it ends the
    // output after the segment's length, counted from the seek point.
    return QStringList{QStringLiteral("-ss"), seconds(segment.start)} + commonInputArguments()
        + QStringList{QStringLiteral("-vn"), QStringLiteral("-i"), fileArgument(input), QStringLiteral("-to"),
                      seconds(length(segment)), QStringLiteral("-af"), segmentFilterChain(segment)}
        + encodingArguments(outputFormat, mi) + writtenFileArguments(output);
}

QStringList mergeArguments(const QUrl& input, const VelkMediaInfo& mi, const QList<ExportSegment>& segments,
                           const VelkMediaFormat& outputFormat, const QUrl& output)
{
    // No seek here: it would shift the timeline that the trim times in the graph count on. The
    // graph's result reaches the file only through the mapping of its [out] label.
    return commonInputArguments()
        + QStringList{QStringLiteral("-vn"), QStringLiteral("-i"), fileArgument(input), QStringLiteral("-filter_complex"),
                      mergeFilterGraph(segments), QStringLiteral("-map"), QStringLiteral("[out]")}
        + encodingArguments(outputFormat, mi) + writtenFileArguments(output);
}

QFuture<void> cutSegment(const QUrl& input, const VelkMediaInfo& mi, const ExportSegment& segment,
                         const VelkMediaFormat& outputFormat, const QUrl& output, const ToolTick& dismiss,
                         ToolRunner& runner, OutputFileClaim::Existing existing)
{
    // The arguments are built for the target that writeOutput() passes in, not for `output`
    // directly. The lambdas hold copies, since the run can outlast the references given to this
    // call.
    return writeOutput(
        input, output, existing,
        [=](const QUrl& target) { return segmentArguments(input, mi, segment, outputFormat, target); }, dismiss,
        runner, [segment, mi] { checkSegment(segment, mi); });
}

QFuture<void> cutAndConcat(const QUrl& input, const VelkMediaInfo& mi, const QList<ExportSegment>& segments,
                           const VelkMediaFormat& outputFormat, const QUrl& output, const ToolTick& dismiss,
                           ToolRunner& runner, OutputFileClaim::Existing existing)
{
    const auto check = [segments, mi] {
        if (segments.isEmpty())
            throw VelkError::dataIsEmpty(QStringLiteral("No segments to export"));
        // The first segment refused fails the whole merge; none is skipped.
        for (const ExportSegment& segment : segments)
            checkSegment(segment, mi);
    };
    return writeOutput(
        input, output, existing,
        [=](const QUrl& target) { return mergeArguments(input, mi, segments, outputFormat, target); }, dismiss,
        runner, check);
}

} // namespace FFMpegService
