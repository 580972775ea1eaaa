#pragma once

#include "services/media/VelkMediaFormat.h"
#include "services/media/VelkMediaInfo.h"
#include "services/tools/FFMpegService.h"
#include "services/tools/OutputFileClaim.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Writing the cutter's segments: one file per segment, or all of them merged.
namespace FFMpegService {

// One stretch of the source to write, in seconds on the source's timeline,
// with its level (a linear factor, 1 keeps it) and its optional fades.
struct ExportSegment
{
    double start = 0;
    double end = 0;
    double volume = 1;
    bool fadeIn = false;
    double fadeInDuration = 0;
    bool fadeOut = false;
    double fadeOutDuration = 0;
};

// "asetpts=PTS-STARTPTS,volume=-6.0dB,afade=t=in:d=0.250,..." for one segment
// written on its own.
QString segmentFilterChain(const ExportSegment& segment);

// One graph that trims, levels and fades every segment and joins them in
// order with a concat filter into the label [out].
QString mergeFilterGraph(const QList<ExportSegment>& segments);

// The whole ffmpeg argument lists of cutSegment() and cutAndConcat().
QStringList segmentArguments(const QUrl& input, const VelkMediaInfo& mi, const ExportSegment& segment,
                             const VelkMediaFormat& outputFormat, const QUrl& output);
QStringList mergeArguments(const QUrl& input, const VelkMediaInfo& mi, const QList<ExportSegment>& segments,
                           const VelkMediaFormat& outputFormat, const QUrl& output);

// Writes one segment of the input to the output file in the output format;
// the future ends when ffmpeg has. A segment without length, or one that
// begins outside the file, fails with VelkError::dataIsEmpty before anything
// runs. An existing output file is overwritten unless `existing` refuses it
// (for a name picked as free); a file the run created itself is removed when
// the run fails or is stopped.
QFuture<void> cutSegment(const QUrl& input, const VelkMediaInfo& mi, const ExportSegment& segment,
                         const VelkMediaFormat& outputFormat, const QUrl& output, const ToolTick& dismiss,
                         ToolRunner& runner = processRunner(),
                         OutputFileClaim::Existing existing = OutputFileClaim::Existing::overwrite);

// Writes all segments, in order, merged into one output file. Fails with
// VelkError::dataIsEmpty ("No segments to export") for an empty list and for
// a segment as cutSegment() refuses it. Otherwise as cutSegment().
QFuture<void> cutAndConcat(const QUrl& input, const VelkMediaInfo& mi, const QList<ExportSegment>& segments,
                           const VelkMediaFormat& outputFormat, const QUrl& output, const ToolTick& dismiss,
                           ToolRunner& runner = processRunner(),
                           OutputFileClaim::Existing existing = OutputFileClaim::Existing::overwrite);

} // namespace FFMpegService
