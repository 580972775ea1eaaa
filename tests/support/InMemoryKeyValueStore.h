/*
 * Declares a key-value store backed by a hash and a mutex, with two additions to the overridden
 * interface for looking at and emptying it.
 */
#pragma once

#include "platform/KeyValueStore.h"

#include <QHash>

#include <mutex>

// A store that lives only in memory, for tests.
class InMemoryKeyValueStore final : public KeyValueStore
{
public:
    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const QString& key, const QByteArray& value) override;
    void remove(const QString& key) override;

    bool contains(const QString& key) const;
    void clear();

private:
    // Mutable because the const readers must lock it too.
    mutable std::mutex mutex_;
    QHash<QString, QByteArray> values_;
};
