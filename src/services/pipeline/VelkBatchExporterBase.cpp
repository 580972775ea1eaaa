/*
 * Runs a batch as a small state machine on the event loop. nextItem() leads to askForSlot(), which
 * either starts the retry timer or goes on to exportItem(); the watcher on that export calls
 * exportEnded(), which gives the slot back and moves to the next item. A batch is owned by its
 * exporter, and its normal way out is end(), which fail() also goes through: it finishes the
 * promise once and schedules the deletion.
 */
#include "services/pipeline/VelkBatchExporterBase.h"

#include "core/FutureError.h"
#include "services/pipeline/VelkExporter.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QTimer>

// One run of exportItems(): a child of its exporter that deletes itself when
// the batch has ended.
class VelkBatchExporterBase::Batch : public QObject
{
public:
    Batch(VelkBatchExporterBase* owner, qsizetype count, Destination destination, ItemAt itemAt,
          VelkExportProgress progress)
        : QObject(owner)
        , owner_(owner)
        , count_(count)
        , destination_(std::move(destination))
        , itemAt_(std::move(itemAt))
        , progress_(std::move(progress))
    {
        retry_.setSingleShot(true);
        retry_.setInterval(slotRetryMs);
        connect(&retry_, &QTimer::timeout, this, [this] { askForSlot(); });
        connect(&exportWatcher_, &QFutureWatcher<void>::finished, this, [this] { exportEnded(); });
        connect(&cancelWatcher_, &QFutureWatcher<void>::canceled, this, [this] {
            // A wait for a slot ends at once; an export under way is left to end.
            if (retry_.isActive()) {
                retry_.stop();
                end();
            }
        });
    }

    ~Batch() override
    {
        if (holdsSlot_ && !export_.isFinished()) {
            // The export goes on without the batch; its slot is given back
            // when it ends, not before, so the limit still holds.
            export_.then(QtFuture::Launch::Sync, [granter = granter_](const QFuture<void>&) {
                // Reached after a failed export too, as the continuation takes the future itself
                // as its argument.
                if (const std::shared_ptr<VelkResourceProvider> provider = granter.lock())
                    provider->releaseResource();
            });
            // Keeps release() below from giving the same slot back a second time.
            holdsSlot_ = false;
        }
        release();
        if (!ended_) {
            promise_.future().cancel();
            promise_.finish();
        }
    }

    QFuture<void> begin()
    {
        const QFuture<void> future = promise_.future();
        cancelWatcher_.setFuture(future);
        promise_.start();
        if (count_ == 0)
            end();
        else
            nextItem();
        return future;
    }

private:
    void nextItem()
    {
        if (promise_.isCanceled())
            end();
        else
            askForSlot();
    }

    void askForSlot()
    {
        // A cancel reaches cancelWatcher_ through the event loop, so the timer can fire first;
        // without this check a slot would be taken for a batch already cancelled.
        if (promise_.isCanceled()) {
            end();
            return;
        }
        // Looked up anew on each try, so a provider set or lost while waiting counts from the next
        // one.
        const std::shared_ptr<VelkResourceProvider> provider = owner_->resourceProvider();
        if (provider && !provider->acquireResource()) {
            retry_.start();
            return;
        }
        // The slot goes back to the provider that granted it, even when
        // another one has been set since.
        granter_ = provider;
        holdsSlot_ = provider != nullptr;
        exportItem();
    }

    void exportItem()
    {
        QUrl destination;
        try {
            destination = destination_(index_);
        } catch (...) {
            // The slot is already held here, and no export will end to give it back.
            release();
            fail(std::current_exception());
            return;
        }
        const QPointer<Batch> self(this);
        const float done = static_cast<float>(index_);
        const float count = static_cast<float>(count_);
        export_ = VelkExporter::run(itemAt_(index_), destination,
                                    [self, done, count, progress = progress_](float fraction) {
                                        // A batch that is gone asks its item to stop.
                                        if (!self)
                                            return true;
                                        // The item at index 1 of 4, half done, gives 0.25 + 0.125
                                        // = 0.375 overall.
                                        return progress ? progress(done / count + fraction / count) : false;
                                    });
        // A future that has already ended is still reported through the event loop, so items that
        // finish at once do not nest their calls.
        exportWatcher_.setFuture(export_);
    }

    void exportEnded()
    {
        // Comes before the next item asks, or a batch under a limit of one slot would wait for
        // itself.
        release();
        if (const std::exception_ptr error = FutureError::errorOf(export_)) {
            fail(error);
            return;
        }
        ++index_;
        if (index_ == count_)
            end();
        else
            nextItem();
    }

    void release()
    {
        if (holdsSlot_) {
            if (const std::shared_ptr<VelkResourceProvider> provider = granter_.lock())
                provider->releaseResource();
        }
        holdsSlot_ = false;
        granter_.reset();
    }

    void fail(const std::exception_ptr& error)
    {
        // Has to come before end(), since a finished promise takes no more errors.
        promise_.setException(FutureError::unwrapped(error));
        end();
    }

    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        promise_.finish();
        // end() can be running inside a signal of the batch's own timer or watchers, so the
        // deletion waits for the event loop.
        deleteLater();
    }

    // Stays valid for the batch's whole life: the exporter's destructor deletes its batches first.
    VelkBatchExporterBase* owner_;
    const qsizetype count_;
    qsizetype index_ = 0;
    Destination destination_;
    ItemAt itemAt_;
    VelkExportProgress progress_;
    QPromise<void> promise_;
    QFutureWatcher<void> cancelWatcher_;
    QTimer retry_;
    std::weak_ptr<VelkResourceProvider> granter_;
    bool holdsSlot_ = false;
    QFuture<void> export_;
    QFutureWatcher<void> exportWatcher_;
    bool ended_ = false;
};

VelkBatchExporterBase::VelkBatchExporterBase(QObject* parent)
    : QObject(parent)
{
}

VelkBatchExporterBase::~VelkBatchExporterBase()
{
    // The batches go first, while the exporter is still whole.
    qDeleteAll(findChildren<Batch*>(Qt::FindDirectChildrenOnly));
}

std::shared_ptr<VelkResourceProvider> VelkBatchExporterBase::resourceProvider() const
{
    return resourceProvider_.lock();
}

void VelkBatchExporterBase::setResourceProvider(std::weak_ptr<VelkResourceProvider> provider)
{
    resourceProvider_ = std::move(provider);
}

QFuture<void> VelkBatchExporterBase::exportItems(qsizetype count, Destination destination, ItemAt itemAt,
                                                 VelkExportProgress progress)
{
    auto* batch = new Batch(this, count, std::move(destination), std::move(itemAt), std::move(progress));
    return batch->begin();
}
