#pragma once

#include "core/PlatformError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// How every stored value is written as JSON: keys are the field names, absent
// optional fields are left out, enumerations are their raw strings, byte data
// is Base64 text, URLs are their absolute URL text and dates are seconds since
// 1 January 2001, 00:00 UTC (a double).
//
// A type T takes part by offering
//     QJsonValue toJson() const;
//     static T fromJson(const QJsonValue&);   // throws JsonDecodingError
//     static constexpr const char* typeName = "T";
// or through a specialisation of JsonCoding<T>.

// A stored value that does not read as the type asked for.
class JsonDecodingError : public PlatformError
{
public:
    using PlatformError::PlatformError;

    static JsonDecodingError keyNotFound(const QString& key);
    static JsonDecodingError typeMismatch(const QString& key, const QString& expectedType);
    static JsonDecodingError dataCorrupted(const QString& key, const QString& description);

    void raise() const override { throw *this; }
    JsonDecodingError* clone() const override { return new JsonDecodingError(*this); }
};

namespace Json {

// Compact JSON text of any value; a bare number, string or literal is written
// as a JSON fragment ("5", "\"text\"").
QByteArray toText(const QJsonValue& value);
// Reads JSON text, fragments included. Throws JsonDecodingError on bad syntax.
QJsonValue fromText(const QByteArray& text);

// A JSON number with a whole value that fits 64 bits; nothing for anything else.
std::optional<qint64> integralNumber(const QJsonValue& value);

// The value as an object; throws typeMismatch otherwise. The key names the
// place in error texts ("" for the top level).
QJsonObject asObject(const QJsonValue& value, const QString& key = {});
QJsonArray asArray(const QJsonValue& value, const QString& key = {});
QString asString(const QJsonValue& value, const QString& key = {});
// A JSON number with an integral value.
qint64 asInt64(const QJsonValue& value, const QString& key = {});
double asDouble(const QJsonValue& value, const QString& key = {});
bool asBool(const QJsonValue& value, const QString& key = {});

// Required members of an object; a missing key throws keyNotFound, a value of
// another kind throws typeMismatch.
QJsonValue require(const QJsonObject& object, const QString& key);
QJsonObject requireObject(const QJsonObject& object, const QString& key);
QJsonArray requireArray(const QJsonObject& object, const QString& key);
QString requireString(const QJsonObject& object, const QString& key);
qint64 requireInt64(const QJsonObject& object, const QString& key);
double requireDouble(const QJsonObject& object, const QString& key);
bool requireBool(const QJsonObject& object, const QString& key);
// Base64 text to bytes; text that is not Base64 throws dataCorrupted.
QByteArray requireBase64(const QJsonObject& object, const QString& key);
// An absolute URL text.
QUrl requireUrl(const QJsonObject& object, const QString& key);
// Seconds since 1 January 2001 as a date in UTC, to the millisecond; a number
// too large for any date throws dataCorrupted.
QDateTime asDate(const QJsonValue& value, const QString& key = {});
QDateTime requireDate(const QJsonObject& object, const QString& key);

// A double as it may be stored: values that are not finite are written as 0,
// since JSON has no way to hold them.
QJsonValue finiteNumber(double value);
QJsonValue base64(const QByteArray& bytes);
QJsonValue url(const QUrl& url);
QJsonValue date(const QDateTime& dateTime);

} // namespace Json

template <typename T>
struct JsonCoding
{
    static QJsonValue encode(const T& value) { return value.toJson(); }
    static T decode(const QJsonValue& json) { return T::fromJson(json); }
    static QString typeName() { return QString::fromLatin1(T::typeName); }
};

template <>
struct JsonCoding<bool>
{
    static QJsonValue encode(bool value) { return value; }
    static bool decode(const QJsonValue& json) { return Json::asBool(json); }
    static QString typeName() { return QStringLiteral("Bool"); }
};

template <>
struct JsonCoding<int>
{
    static QJsonValue encode(int value) { return value; }
    static int decode(const QJsonValue& json);
    static QString typeName() { return QStringLiteral("Int"); }
};

template <>
struct JsonCoding<qint64>
{
    static QJsonValue encode(qint64 value) { return value; }
    static qint64 decode(const QJsonValue& json) { return Json::asInt64(json); }
    static QString typeName() { return QStringLiteral("Int64"); }
};

template <>
struct JsonCoding<double>
{
    static QJsonValue encode(double value) { return Json::finiteNumber(value); }
    static double decode(const QJsonValue& json) { return Json::asDouble(json); }
    static QString typeName() { return QStringLiteral("Double"); }
};

template <>
struct JsonCoding<QString>
{
    static QJsonValue encode(const QString& value) { return value; }
    static QString decode(const QJsonValue& json) { return Json::asString(json); }
    static QString typeName() { return QStringLiteral("String"); }
};

template <typename E>
struct JsonCoding<QList<E>>
{
    static QJsonValue encode(const QList<E>& values)
    {
        QJsonArray array;
        for (const E& value : values)
            array.append(JsonCoding<E>::encode(value));
        return array;
    }
    static QList<E> decode(const QJsonValue& json)
    {
        QList<E> values;
        for (const QJsonValue& element : Json::asArray(json))
            values.append(JsonCoding<E>::decode(element));
        return values;
    }
    static QString typeName() { return QStringLiteral("Array<") + JsonCoding<E>::typeName() + QLatin1Char('>'); }
};
