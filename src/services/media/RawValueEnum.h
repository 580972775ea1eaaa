#pragma once

#include "core/JsonCoding.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Shared plumbing of the media enumerations that are stored or shown: each is
// a small class over an enum whose cases carry a text raw value. Making a case
// from text is an exact, case-sensitive match, so a stored value with an
// unrecognised text fails to decode instead of turning into some default.
namespace RawValueEnum {

template <typename E>
std::optional<E> find(const QString& rawValue)
{
    for (const E& candidate : E::allCases()) {
        if (candidate.rawValue() == rawValue)
            return candidate;
    }
    return std::nullopt;
}

template <typename E>
E decode(const QJsonValue& json)
{
    const QString text = Json::asString(json);
    if (const std::optional<E> found = find<E>(text))
        return *found;
    throw JsonDecodingError::dataCorrupted(
        {}, QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(QLatin1String(E::typeName), text));
}

} // namespace RawValueEnum
