#pragma once

#include "cutter/model/CutterItem.h"
#include "services/documents/SlicedBuild.h"
#include "services/documents/VelkDocumentProtocols.h"
#include "services/tools/ToolRunner.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

// The cutter's document: the open file (at most one item), the waveform of
// that file and whether there are unsaved changes. Only the item is stored;
// a job read from a project file has no samples until loadData() rebuilds
// the waveform, and is not modified unless reading had to mend its segments.
//
// Apart from that mending, the job never marks itself modified: the cutter
// view model does, on every edit of the item and its segments. Every setter announces every assignment,
// changed or not: the field's own signal, then changed().
//
// JSON form: {"item": the item's form}, the key only when there is an item;
// reading takes an absent or null "item" as none.
//
// Main thread only.
class CutterJob final : public QObject,
                        public Loadable,
                        public ModifiedCheckable,
                        public Closeable,
                        public EmptyCheckable
{
    Q_OBJECT

public:
    // Waveform values per second of audio.
    static constexpr qint64 samplesPerSecond = 1200;

    // An empty job: no item, no samples, not modified.
    explicit CutterJob(QObject* parent = nullptr);
    ~CutterJob() override;

    // Decodes the JSON into plain values, any thread, and answers the build
    // of the job (see SlicedBuild). Throws JsonDecodingError; nothing is made
    // then. Segments are mended as LoadedSegmentRepair says; a job that
    // needed it starts modified.
    static std::unique_ptr<SlicedBuild<CutterJob>> builder(const QJsonValue& json);
    // The same, built whole at once on the main thread.
    static std::unique_ptr<CutterJob> fromJson(const QJsonValue& json);
    // Throws PlatformError for a number JSON cannot hold (see CutterSegment).
    QJsonValue toJson() const;

    const std::shared_ptr<CutterItem>& item() const { return item_; }
    void setItem(const std::shared_ptr<CutterItem>& item);

    // The item's file mixed to mono, samplesPerSecond values a second (one a
    // sample for audio of fewer samples a second), each in [-1, 1); drawn
    // across the whole width, whatever their number.
    const QList<float>& samples() const { return samples_; }
    void setSamples(const QList<float>& samples);

    bool isModified() const override { return isModified_; }
    // Every assignment of true counts as an edit (see editCount()).
    void setModified(bool modified);
    void markSaved() override { setModified(false); }
    quint64 editCount() const override { return editCount_; }

    bool canClose() const override { return true; }
    // Without an item there is nothing worth saving.
    bool isEmpty() const override { return !item_; }
    // The folder of the item's file, where its project is best kept; nothing
    // without an item.
    std::optional<QUrl> proposedFolder() const;

    // Rebuilds the waveform from the item's file. Without an item it ends at
    // once without asking `progress`. Otherwise it asks `progress` with 0
    // (true stops it with VelkError::userCancelled before any tool runs),
    // reads the samples with ffmpeg, stores them and tells `progress` 1. A
    // failure leaves the samples as they were; the modified flag is never
    // touched. The reading is tied to the job: a job destroyed meanwhile
    // stops it and stores nothing. `runner` must outlive the load.
    QFuture<void> loadData(const Progress& progress) override;
    QFuture<void> loadData(const Progress& progress, ToolRunner& runner);

signals:
    // After every assignment of any field.
    void changed();
    void itemChanged(const std::shared_ptr<CutterItem>& item);
    void samplesChanged();
    void isModifiedChanged(bool modified);

private:
    class Build;

    std::shared_ptr<CutterItem> item_;
    QList<float> samples_;
    bool isModified_ = false;
    quint64 editCount_ = 0;
};
