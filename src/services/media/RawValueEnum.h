#pragma once

#include "core/JsonCoding.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// What every media enumeration that is stored or shown shares. Each is a small
// class over an enum whose cases carry a text raw value; it derives from
// RawValueEnum<Itself> and offers
//     Value value() const;
//     QString rawValue() const;
//     static const QList<Itself>& allCases();   // in declaration order
//     static constexpr const char* typeName = "Itself";
// and gets from here the lookup by raw value, equality and hashing by case,
// and the JSON form (the raw string).
//
// Making a case from text is an exact, case-sensitive match, so a stored value
// with an unrecognised text fails to decode instead of turning into some
// default.
template <typename Derived>
class RawValueEnum
{
public:
    static std::optional<Derived> fromRawValue(const QString& rawValue)
    {
        for (const Derived& candidate : Derived::allCases()) {
            if (candidate.rawValue() == rawValue)
                return candidate;
        }
        return std::nullopt;
    }

    QJsonValue toJson() const { return static_cast<const Derived&>(*this).rawValue(); }

    // `key` names the member being read in the error of a failed decoding.
    static Derived fromJson(const QJsonValue& json, const QString& key = {})
    {
        const QString text = Json::asString(json, key);
        if (const std::optional<Derived> found = fromRawValue(text))
            return *found;
        throw JsonDecodingError::dataCorrupted(key, QStringLiteral("Cannot initialize %1 from invalid String value %2")
                                                        .arg(QLatin1String(Derived::typeName), text));
    }

    friend constexpr bool operator==(const Derived& lhs, const Derived& rhs) { return lhs.value() == rhs.value(); }
    friend size_t qHash(const Derived& item, size_t seed = 0) { return qHash(item.rawValue(), seed); }
};
