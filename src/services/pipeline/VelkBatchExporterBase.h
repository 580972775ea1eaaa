#pragma once

#include "services/pipeline/VelkExportable.h"
#include "services/pipeline/VelkResourceProvider.h"

#include <QFuture>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

// What every batch exporter does, whatever its item type: exports items one
// after another, each once it holds a slot of the resource provider (when one
// is set), and adds the items' progress up into one overall fraction.
//
// A batch runs on the main thread as a chain of events, each export followed
// by its future; waiting for a slot is a retry every 200 ms on a timer, so a
// waiting batch holds no thread. Used on the main thread.
class VelkBatchExporterBase : public QObject
{
    Q_OBJECT

public:
    // The pause before a batch asks for a slot again.
    static constexpr int slotRetryMs = 200;

    explicit VelkBatchExporterBase(QObject* parent = nullptr);
    // Cancels the batches under way. A slot held for an export still running
    // is given back when that export ends.
    ~VelkBatchExporterBase() override;

    // The provider asked for a slot before each item, held weakly: once it is
    // gone, batches go on as if none were set. None at first.
    virtual std::shared_ptr<VelkResourceProvider> resourceProvider() const;
    virtual void setResourceProvider(std::weak_ptr<VelkResourceProvider> provider);

protected:
    using Destination = std::function<QUrl(qsizetype index)>;
    using ItemAt = std::function<VelkExportable&(qsizetype index)>;

    // Exports `count` items; see VelkBatchExporter::exportAll().
    QFuture<void> exportItems(qsizetype count, Destination destination, ItemAt itemAt, VelkExportProgress progress);

private:
    class Batch;

    std::weak_ptr<VelkResourceProvider> resourceProvider_;
};
