#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The program's settings store: one byte value per key. Settings are kept as
// JSON text or bookmark data, so bytes are all the store needs to know about.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    // The bytes stored under the key, or nothing when the key is absent.
    virtual std::optional<QByteArray> data(const QString& key) const = 0;
    virtual void setData(const QString& key, const QByteArray& value) = 0;
    virtual void remove(const QString& key) = 0;

    // The store every part of the program uses. It is backed by QSettings
    // until another one is installed (tests install an in-memory store).
    static KeyValueStore& standard();
    // Installs a store the caller keeps alive; nullptr restores the default.
    static void setStandard(KeyValueStore* store);
};
