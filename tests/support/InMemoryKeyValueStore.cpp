/*
 * Guards one hash with one mutex, which every method holds for its whole body, so single calls may
 * come from several threads. A sequence such as contains() followed by data() is not atomic.
 */
#include "support/InMemoryKeyValueStore.h"

std::optional<QByteArray> InMemoryKeyValueStore::data(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    // The value is copied out while the lock is still held.
    return *it;
}

void InMemoryKeyValueStore::setData(const QString& key, const QByteArray& value)
{
    std::lock_guard lock(mutex_);
    values_.insert(key, value);
}

void InMemoryKeyValueStore::remove(const QString& key)
{
    std::lock_guard lock(mutex_);
    values_.remove(key);
}

bool InMemoryKeyValueStore::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

void InMemoryKeyValueStore::clear()
{
    std::lock_guard lock(mutex_);
    values_.clear();
}
