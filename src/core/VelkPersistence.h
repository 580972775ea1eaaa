#pragma once

#include "core/JsonCoding.h"
#include "core/VelkEncryption.h"
#include "platform/KeyValueStore.h"

#include <concepts>
#include <exception>
#include <optional>
#include <type_traits>

// Values kept as JSON under a key of the settings store. A failure never reaches
// the caller: it is printed as one line and the operation answers nothing or
// false, so the caller falls back to its default. In sealed mode the JSON is
// stored as an AES-GCM box (see VelkEncryption).
namespace VelkPersistence {

namespace detail {
// Prints "VelkPersistence.<operation>(<type>) failed: <description>".
void reportFailure(const char* operation, const QString& typeName, const std::exception& error);
// The JSON text of an encoded value. Throws PlatformError when the value holds
// a number JSON cannot represent: Qt would write it as null, and the stored
// value would then never load again.
QByteArray encodedText(const QJsonValue& value);
} // namespace detail

// The value stored under the key, or nothing. An absent key gives nothing
// silently; stored bytes that do not open or decode print the load line.
template <typename T>
std::optional<T> load(const QString& key, bool encrypted = false)
{
    const std::optional<QByteArray> stored = KeyValueStore::standard().data(key);
    if (!stored)
        return std::nullopt;
    try {
        const QByteArray json = encrypted ? VelkEncryption::decrypt(*stored) : *stored;
        return JsonCoding<T>::decode(Json::fromText(json));
    } catch (const std::exception& error) {
        detail::reportFailure("load", JsonCoding<T>::typeName(), error);
        return std::nullopt;
    }
}

// The stored value, or the factory's value when there is none; the factory is
// called only then.
template <typename T, typename Factory>
    requires std::invocable<Factory&> && std::convertible_to<std::invoke_result_t<Factory&>, T>
T load(const QString& key, Factory&& defaultFactory, bool encrypted = false)
{
    if (std::optional<T> value = load<T>(key, encrypted))
        return std::move(*value);
    return defaultFactory();
}

// Stores the value under the key, replacing what was there. False, after the
// printed save line, when it cannot be encoded or sealed; the earlier value
// then stays.
template <typename T>
bool save(const QString& key, const T& value, bool encrypted = false)
{
    QByteArray bytes;
    try {
        bytes = detail::encodedText(JsonCoding<T>::encode(value));
        if (encrypted)
            bytes = VelkEncryption::encrypt(bytes);
    } catch (const std::exception& error) {
        detail::reportFailure("save", JsonCoding<T>::typeName(), error);
        return false;
    }
    KeyValueStore::standard().setData(key, bytes);
    return true;
}

void remove(const QString& key);

} // namespace VelkPersistence
