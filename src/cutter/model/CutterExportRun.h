#pragma once

#include "cutter/model/CutterItem.h"
#include "services/media/VelkMediaFormat.h"
#include "services/tools/ToolRunner.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ToolOperation;

// One export of an item's segments into a folder, as the item's export mode
// says: one file per segment, written strictly one after another, or all
// segments merged into one file. The folder and the output format are taken
// once, when the run is made, so that every file of one export has the same
// format and extension whatever the user picks meanwhile; each segment's
// name, times, volume and fades are read when its turn comes, and each name
// is made free in the folder just before its file is written. The tool runs
// report back on the main thread.
//
// The run asks a tool to stop only when it is stopped. Stopping it, or
// destroying it (with its owner), stops the tool run under way there and then;
// its half-written file is removed and the files written before stay. A
// stopped run reports stopped() once its tool has ended; a destroyed one
// reports nothing.
class CutterExportRun final : public QObject
{
    Q_OBJECT

public:
    // `runner` must outlive the run's tool runs.
    CutterExportRun(std::shared_ptr<CutterItem> item, const QUrl& folder, ToolRunner& runner,
                    QObject* parent = nullptr);
    ~CutterExportRun() override;

    // Starts writing; reports through the signals, once: finished(),
    // failed() or stopped(), and then ended().
    void start();
    // Asks the tool run under way to stop, and writes no further file.
    // Returns at once; stopped() follows once the tool has ended.
    void stop();
    bool isStopping() const { return stopping_; }
    bool hasEnded() const { return ended_; }

signals:
    // A file is written: `done` of `count` (1 of 1 for a merged export).
    void fileWritten(qsizetype done, qsizetype count);
    // Every file written, in segment order.
    void finished(const QList<QUrl>& files);
    // The failure's text; later segments are not written, earlier files stay.
    void failed(const QString& description);
    // Stopped by stop(): the files written before stay.
    void stopped();
    // After whichever of the three came.
    void ended();

private:
    void writeNextSegment();
    void writeMerged();
    // Writes one file through an operation of its own, which a stop stops:
    // `write` starts the writing through the runner it is given; `done`
    // follows once the file is written, or failed() with its error.
    void launch(const std::function<QFuture<void>(ToolRunner& tools)>& write, std::function<void()> done);
    // Ties a tool run to this run, and stops it once stop() was called.
    ToolTick stopTick();
    // Reports the run's end, then ended().
    void end(const std::function<void()>& report);

    const std::shared_ptr<CutterItem> item_;
    const QUrl folder_;
    ToolRunner& runner_;
    // The writing of the current file, while under way.
    std::weak_ptr<ToolOperation> writing_;
    const VelkMediaFormat format_;
    const QString extension_;
    const CutterSegmentList segments_;
    qsizetype next_ = 0;
    QList<QUrl> written_;
    bool stopping_ = false;
    bool ended_ = false;
};
