/*
 * Runs an export as a chain of asynchronous tool runs. Each write goes through launch(), whose
 * completion handler either continues the chain or ends it with a failure or a stop. The position
 * and the list of written files advance only after a segment's file is complete. Every outcome
 * leaves through end().
 */
#include "cutter/model/CutterExportRun.h"

#include "core/FutureWatch.h"
#include "core/VelkFileUtilities.h"
#include "cutter/model/ExportFileNames.h"
#include "cutter/model/RunFailure.h"
#include "services/tools/SegmentExport.h"
#include "services/tools/ToolOperation.h"

namespace {

FFMpegService::ExportSegment exportSegment(const CutterSegment& segment)
{
    // Filled by position, so the order must match the fields of ExportSegment. The copy keeps
    // later edits of the segment out of a write already started.
    return {segment.startTime(), segment.endTime(),  segment.volume(),         segment.fadeIn(),
            segment.fadeInDuration(), segment.fadeOut(), segment.fadeOutDuration()};
}

// Each name is picked as free; a file that takes it before the export has
// written is someone else's and makes the export fail rather than be
// written over.
constexpr OutputFileClaim::Existing freeNameOnly = OutputFileClaim::Existing::refuse;

} // namespace

// The members are initialised in the order of their declaration, which matters here: format_ and
// segments_ read item_, and extension_ reads format_. The item must not be null.
CutterExportRun::CutterExportRun(std::shared_ptr<CutterItem> item, const QUrl& folder, ToolRunner& runner,
                                 QObject* parent)
    : QObject(parent)
    , item_(std::move(item))
    , folder_(folder)
    , runner_(runner)
    , format_(item_->outputFormat())
    , extension_(format_.formatID.rawValue())
    , segments_(item_->segments())
{
}

CutterExportRun::~CutterExportRun()
{
    if (const std::shared_ptr<ToolOperation> writing = writing_.lock())
        writing->stop();
}

// Call it once, with the signals already connected: next_ and written_ are never reset, and an
// item without segments finishes inside this call in per-segment mode.
void CutterExportRun::start()
{
    if (item_->exportMode() == CutterExportMode::merged)
        writeMerged();
    else
        writeNextSegment();
}

void CutterExportRun::stop()
{
    if (ended_)
        return;
    // Set before the tool is stopped, because the completion handler reads it to tell a stop from
    // a failure.
    stopping_ = true;
    if (const std::shared_ptr<ToolOperation> writing = writing_.lock())
        writing->stop();
}

void CutterExportRun::writeNextSegment()
{
    if (next_ == segments_.size()) {
        end([this] { emit finished(written_); });
        return;
    }
    // Counts from 1 for the file name and the progress, and equals the index of the following
    // segment: segment 0 of 3 reports 1 of 3, then next_ becomes 1.
    const qsizetype position = next_ + 1;
    const CutterSegment& segment = *segments_.at(next_);
    const QUrl output = VelkFileUtilities::uniqueFileURL(
        folder_, ExportFileNames::segmentBaseName(segment.label(), position, extension_), extension_);
    launch(
        [this, part = exportSegment(segment), output](ToolRunner& tools) {
            return FFMpegService::cutSegment(item_->fileURL(), item_->mediaInfo(), part, format_, output,
                                             stopTick(), tools, freeNameOnly);
        },
        [this, output, position] {
            written_.append(output);
            next_ = position;
            emit fileWritten(position, segments_.size());
            writeNextSegment();
        });
}

void CutterExportRun::writeMerged()
{
    // All segments are read here at once, so edits made after the start do not reach a merged
    // file.
    QList<FFMpegService::ExportSegment> parts;
    for (const std::shared_ptr<CutterSegment>& segment : segments_)
        parts.append(exportSegment(*segment));
    const QUrl output = VelkFileUtilities::uniqueFileURL(
        folder_, ExportFileNames::mergedBaseName(item_->fileURL(), extension_), extension_);
    launch(
        [this, parts, output](ToolRunner& tools) {
            return FFMpegService::cutAndConcat(item_->fileURL(), item_->mediaInfo(), parts, format_, output,
                                               stopTick(), tools, freeNameOnly);
        },
        [this, output] {
            emit fileWritten(1, 1);
            end([this, output] { emit finished({output}); });
        });
}

void CutterExportRun::launch(const std::function<QFuture<void>(ToolRunner& tools)>& write, std::function<void()> done)
{
    const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner_);
    // Stored before the writing starts, so that stop() can find the operation from then on.
    writing_ = operation;
    const QFuture<void> writing = operation->follow(write(*operation));
    // Followed by the run: once it is destroyed, no result comes back.
    whenFinished(writing, this, [this, done = std::move(done)](const QFuture<void>& finished) {
        const std::optional<QString> failure = CutterModel::futureFailure(finished);
        // Tested before the failure, since a tool that was stopped may end with an error. A
        // segment file completed just as the stop came is not added to written_.
        if (stopping_) {
            end([this] { emit stopped(); });
            return;
        }
        if (failure) {
            end([this, failure] { emit failed(*failure); });
            return;
        }
        done();
    });
}

ToolTick CutterExportRun::stopTick()
{
    return tickOwnedBy(this, [this](double) { return stopping_; });
}

void CutterExportRun::end(const std::function<void()>& report)
{
    // Set first, so a slot that calls stop() during the report has no effect. Such a slot must not
    // delete the run directly, as ended() is still to be sent.
    ended_ = true;
    report();
    emit ended();
}
