#include "cutter/model/CutterExportRun.h"

#include "core/VelkFileUtilities.h"
#include "cutter/model/ExportFileNames.h"
#include "cutter/model/RunFailure.h"
#include "services/tools/SegmentExport.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

FFMpegService::ExportSegment exportSegment(const CutterSegment& segment)
{
    return {segment.startTime(), segment.endTime(),  segment.volume(),         segment.fadeIn(),
            segment.fadeInDuration(), segment.fadeOut(), segment.fadeOutDuration()};
}

} // namespace

CutterExportRun::CutterExportRun(std::shared_ptr<CutterItem> item, const QUrl& folder, ToolRunner& runner,
                                 QObject* parent)
    : QObject(parent)
    , item_(std::move(item))
    , folder_(folder)
    , runner_(runner)
    , extension_(item_->outputFormat().formatID.rawValue())
    , segments_(item_->segments())
{
}

void CutterExportRun::start()
{
    if (item_->exportMode() == CutterExportMode::merged)
        writeMerged();
    else
        writeNextSegment();
}

void CutterExportRun::writeNextSegment()
{
    if (next_ == segments_.size()) {
        emit finished(written_);
        return;
    }
    const qsizetype position = next_ + 1;
    const CutterSegment& segment = *segments_.at(next_);
    const QUrl output = VelkFileUtilities::uniqueFileURL(
        folder_, ExportFileNames::segmentBaseName(segment.label(), position, extension_), extension_);
    launch(
        [input = item_->fileURL(), info = item_->mediaInfo(), part = exportSegment(segment),
         format = item_->outputFormat(), output, tick = tickOwnedBy(this), runner = &runner_] {
            FFMpegService::cutSegment(input, info, part, format, output, tick, *runner);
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
    QList<FFMpegService::ExportSegment> parts;
    for (const std::shared_ptr<CutterSegment>& segment : segments_)
        parts.append(exportSegment(*segment));
    const QUrl output = VelkFileUtilities::uniqueFileURL(
        folder_, ExportFileNames::mergedBaseName(item_->fileURL(), extension_), extension_);
    launch(
        [input = item_->fileURL(), info = item_->mediaInfo(), parts, format = item_->outputFormat(), output,
         tick = tickOwnedBy(this), runner = &runner_] {
            FFMpegService::cutAndConcat(input, info, parts, format, output, tick, *runner);
        },
        [this, output] {
            emit fileWritten(1, 1);
            emit finished({output});
        });
}

void CutterExportRun::launch(std::function<void()> work, std::function<void()> done)
{
    // A child: once the run is destroyed, no result comes back.
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        if (const std::optional<QString> failure = CutterModel::failureOf([watcher] { watcher->waitForFinished(); })) {
            emit failed(*failure);
            return;
        }
        done();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}
