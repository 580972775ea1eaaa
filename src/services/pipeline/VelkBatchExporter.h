#pragma once

#include "services/pipeline/VelkBatchExporterBase.h"

#include <QList>

#include <concepts>

// Exports a list of items of one type one after another.
template <typename T>
    requires std::derived_from<T, VelkExportable>
class VelkBatchExporter : public VelkBatchExporterBase
{
public:
    // Gives the destination of the item at a position; throws to end the batch.
    using UrlProvider = std::function<QUrl(qsizetype index, T& item)>;

    explicit VelkBatchExporter(QObject* parent = nullptr)
        : VelkBatchExporterBase(parent)
    {
    }

    // For each item in order: waits for a slot (when a provider is set), asks
    // `urlProvider` for its destination, exports it, and gives the slot back
    // to the provider that granted it, whether the export failed or not. The
    // item's fraction p becomes (i + p) / n overall, in single precision, and
    // `progress`'s answer goes back to the item unchanged. A failure ends the
    // batch with its error, leaving later items alone; an empty list ends at
    // once, calling nothing. Cancelling the returned future ends the batch as
    // cancelled: at once while it waits for a slot, after the item under way
    // otherwise. The items must live until the future has finished.
    virtual QFuture<void> exportAll(const QList<T*>& items, UrlProvider urlProvider, VelkExportProgress progress)
    {
        return exportItems(
            items.size(), [items, urlProvider](qsizetype index) { return urlProvider(index, *items.at(index)); },
            [items](qsizetype index) -> VelkExportable& { return *items.at(index); }, std::move(progress));
    }
};
