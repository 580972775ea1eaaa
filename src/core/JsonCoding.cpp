/*
 * Converts between Qt's JSON values and text, C++ numbers, bytes, URLs and dates, and reports
 * input that does not fit as a JsonDecodingError. The "as" functions check a value's kind; the
 * "require" functions first find the key, then hand value and key on, so that the key appears in
 * the error text. Integers, Base64, URLs and dates are checked further for range or form. The
 * writers at the end produce the forms that the readers accept.
 */
#include "core/JsonCoding.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace {

QString place(const QString& key)
{
    return key.isEmpty() ? QStringLiteral("the value") : QStringLiteral("\"%1\"").arg(key);
}

} // namespace

JsonDecodingError JsonDecodingError::keyNotFound(const QString& key)
{
    return JsonDecodingError(QStringLiteral("The data couldn't be read because it is missing: no value for \"%1\".").arg(key));
}

JsonDecodingError JsonDecodingError::typeMismatch(const QString& key, const QString& expectedType)
{
    // Both texts go in through one arg() call, so a "%2" inside the key is not taken for a
    // placeholder.
    return JsonDecodingError(QStringLiteral("The data couldn't be read because it isn't in the correct format: %1 is not %2.")
                                 .arg(place(key), expectedType));
}

JsonDecodingError JsonDecodingError::dataCorrupted(const QString& key, const QString& description)
{
    return JsonDecodingError(QStringLiteral("The data couldn't be read because it isn't in the correct format: %1: %2")
                                 .arg(place(key), description));
}

namespace Json {

std::optional<qint64> integralNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() answers its default for numbers with a fraction or out of range.
    const qint64 whole = value.toInteger(0);
    // Two different defaults tell a real 0 from a refusal: 2.5 answers 0 and then 1, so it is
    // rejected, while a stored 0 answers 0 both times.
    if (whole != value.toInteger(1))
        return std::nullopt;
    return whole;
}

QByteArray toText(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only objects and arrays: write the fragment inside a
    // one-element array and take the brackets off again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For 5 the wrapped text is "[5]", three bytes long; taking 3 - 2 = 1 byte from position 1
    // leaves "5".
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue fromText(const QByteArray& text)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject())
            return document.object();
        return document.array();
    }
    // Not a document: it may still be a single fragment.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text + "]", &error);
    // The count matters: "1,2" in brackets parses as two elements and an empty text as none, and
    // neither is a single fragment.
    if (error.error == QJsonParseError::NoError && wrapped.isArray() && wrapped.array().size() == 1)
        return wrapped.array().first();
    throw JsonDecodingError(QStringLiteral("The data couldn't be read because it isn't in the correct format: %1.")
                                .arg(error.errorString()));
}

QJsonObject asObject(const QJsonValue& value, const QString& key)
{
    if (!value.isObject())
        throw JsonDecodingError::typeMismatch(key, QStringLiteral("an object"));
    return value.toObject();
}

QJsonArray asArray(const QJsonValue& value, const QString& key)
{
    if (!value.isArray())
        throw JsonDecodingError::typeMismatch(key, QStringLiteral("an array"));
    return value.toArray();
}

QString asString(const QJsonValue& value, const QString& key)
{
    if (!value.isString())
        throw JsonDecodingError::typeMismatch(key, QStringLiteral("a string"));
    return value.toString();
}

qint64 asInt64(const QJsonValue& value, const QString& key)
{
    const std::optional<qint64> whole = integralNumber(value);
    if (!whole)
        throw JsonDecodingError::typeMismatch(key, QStringLiteral("an integer"));
    return *whole;
}

double asDouble(const QJsonValue& value, const QString& key)
{
    if (!value.isDouble())
        throw JsonDecodingError::typeMismatch(key, QStringLiteral("a number"));
    return value.toDouble();
}

bool asBool(const QJsonValue& value, const QString& key)
{
    if (!value.isBool())
        throw JsonDecodingError::typeMismatch(key, QStringLiteral("a Boolean"));
    return value.toBool();
}

QJsonValue require(const QJsonObject& object, const QString& key)
{
    // A key stored with null counts as present here; the kind check that follows in
    // requireString() and its like then reports a type mismatch, not a missing key.
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        throw JsonDecodingError::keyNotFound(key);
    return *it;
}

QJsonObject requireObject(const QJsonObject& object, const QString& key) { return asObject(require(object, key), key); }
QJsonArray requireArray(const QJsonObject& object, const QString& key) { return asArray(require(object, key), key); }
QString requireString(const QJsonObject& object, const QString& key) { return asString(require(object, key), key); }
qint64 requireInt64(const QJsonObject& object, const QString& key) { return asInt64(require(object, key), key); }
double requireDouble(const QJsonObject& object, const QString& key) { return asDouble(require(object, key), key); }
bool requireBool(const QJsonObject& object, const QString& key) { return asBool(require(object, key), key); }

QByteArray requireBase64(const QJsonObject& object, const QString& key)
{
    const QString text = requireString(object, key);
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The length test makes padding compulsory: "TQ==" has four characters and passes, "TQ" has
    // two and is refused.
    if (!decoded || (text.size() % 4) != 0)
        throw JsonDecodingError::dataCorrupted(key, QStringLiteral("Encountered Data is not valid Base64."));
    return *decoded;
}

QUrl requireUrl(const QJsonObject& object, const QString& key)
{
    const QUrl url(requireString(object, key), QUrl::StrictMode);
    // A text such as "a/b" can be a valid URL without a scheme, so being absolute has to be tested
    // separately.
    if (!url.isValid() || url.isRelative())
        throw JsonDecodingError::dataCorrupted(key, QStringLiteral("Invalid URL string."));
    return url;
}

namespace {
// 1 January 2001, 00:00 UTC, in milliseconds since 1 January 1970.
constexpr qint64 referenceDateMsecs = 978307200000;
// About three million years either side: far past any real date, and well
// inside what a millisecond count and QDateTime can hold.
constexpr double largestDateSeconds = 1e14;
} // namespace

QDateTime asDate(const QJsonValue& value, const QString& key)
{
    const double seconds = asDouble(value, key);
    // The negated <= also refuses NaN, for which comparisons are false. The test must come before
    // llround(): 1e14 seconds make 1e17 milliseconds, well below the 64-bit limit of about 9.2e18,
    // but a larger number could overflow.
    if (!(std::abs(seconds) <= largestDateSeconds))
        throw JsonDecodingError::dataCorrupted(key, QStringLiteral("Date out of range."));
    // For 1.5 this adds 1500 to the reference, 1.5 s past midnight. Rounding rather than cutting
    // off absorbs the tiny error that the division in date() can leave.
    return QDateTime::fromMSecsSinceEpoch(referenceDateMsecs + std::llround(seconds * 1000.0), Qt::UTC);
}

QDateTime requireDate(const QJsonObject& object, const QString& key)
{
    return asDate(require(object, key), key);
}

QJsonValue date(const QDateTime& dateTime)
{
    // Dates before 2001 come out negative, which asDate() accepts: one second before the reference
    // is written as -1.
    return double(dateTime.toMSecsSinceEpoch() - referenceDateMsecs) / 1000.0;
}

QJsonValue finiteNumber(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(0.0);
}

QJsonValue base64(const QByteArray& bytes)
{
    // toBase64() pads by default, as the length test in requireBase64() demands.
    return QString::fromLatin1(bytes.toBase64());
}

QJsonValue url(const QUrl& url)
{
    // Full encoding turns spaces and non-ASCII characters into percent escapes, which suits the
    // strict parsing in requireUrl().
    return url.toString(QUrl::FullyEncoded);
}

} // namespace Json

int JsonCoding<int>::decode(const QJsonValue& json)
{
    const qint64 value = Json::asInt64(json);
    // The range is compared in 64 bits, before the cast: 4294967296 would otherwise be cut down to
    // 0 without an error.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw JsonDecodingError::dataCorrupted({}, QStringLiteral("Number does not fit in Int."));
    return static_cast<int>(value);
}
