/*
 * Forwards each call to the wrapped store and counts reads and writes per key under a mutex, which
 * is released before the inner store is called. Removals are not counted.
 */
#include "support/CountingKeyValueStore.h"

CountingKeyValueStore::CountingKeyValueStore(KeyValueStore& inner)
    : inner_(inner)
{
}

std::optional<QByteArray> CountingKeyValueStore::data(const QString& key) const
{
    {
        std::lock_guard lock(mutex_);
        ++reads_[key];
    }
    return inner_.data(key);
}

void CountingKeyValueStore::setData(const QString& key, const QByteArray& value)
{
    {
        std::lock_guard lock(mutex_);
        ++writes_[key];
    }
    inner_.setData(key, value);
}

void CountingKeyValueStore::remove(const QString& key)
{
    inner_.remove(key);
}

int CountingKeyValueStore::readCount(const QString& key) const
{
    std::lock_guard lock(mutex_);
    // value() gives 0 for a key never read, without adding an entry.
    return reads_.value(key);
}

int CountingKeyValueStore::writeCount(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return writes_.value(key);
}
