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

// One export of an item's segments into a folder, as the item's export mode
// says: one file per segment, written strictly one after another, or all
// segments merged into one file. The folder and the output format are taken
// once, when the run is made, so that every file of one export has the same
// format and extension whatever the user picks meanwhile; each segment's
// name, times, volume and fades are read when its turn comes, and each name
// is made free in the folder just before its file is written. The tool runs
// report back on the main thread.
//
// The run never asks a tool to stop while it lives. Destroying it (with its
// owner) stops the tool run under way within one tick and reports nothing;
// files written before stay.
class CutterExportRun final : public QObject
{
    Q_OBJECT

public:
    // `runner` must outlive the run's tool runs.
    CutterExportRun(std::shared_ptr<CutterItem> item, const QUrl& folder, ToolRunner& runner,
                    QObject* parent = nullptr);

    // Starts writing; reports through the signals, once: finished() or failed().
    void start();

signals:
    // A file is written: `done` of `count` (1 of 1 for a merged export).
    void fileWritten(qsizetype done, qsizetype count);
    // Every file written, in segment order.
    void finished(const QList<QUrl>& files);
    // The failure's text; later segments are not written, earlier files stay.
    void failed(const QString& description);

private:
    void writeNextSegment();
    void writeMerged();
    // Follows a file's writing: `done` once it is written, or failed() with
    // its error.
    void launch(const QFuture<void>& writing, std::function<void()> done);

    const std::shared_ptr<CutterItem> item_;
    const QUrl folder_;
    ToolRunner& runner_;
    const VelkMediaFormat format_;
    const QString extension_;
    const CutterSegmentList segments_;
    qsizetype next_ = 0;
    QList<QUrl> written_;
};
