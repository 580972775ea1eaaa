#pragma once

#include "platform/KeyValueStore.h"

#include <QHash>

#include <mutex>

// Passes every operation on to another store and counts the reads and writes
// of each key, so a test can tell "nothing was stored" from "the same bytes
// were stored again", and see which keys were looked at. Install it with KeyValueStore::setStandard() and put the
// run's store back afterwards.
class CountingKeyValueStore final : public KeyValueStore
{
public:
    explicit CountingKeyValueStore(KeyValueStore& inner);

    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const QString& key, const QByteArray& value) override;
    void remove(const QString& key) override;

    int readCount(const QString& key) const;
    int writeCount(const QString& key) const;

private:
    KeyValueStore& inner_;
    mutable std::mutex mutex_;
    mutable QHash<QString, int> reads_;
    QHash<QString, int> writes_;
};
