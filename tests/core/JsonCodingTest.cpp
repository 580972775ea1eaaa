/*
 * Checks how Json reads and writes bare values, typed object members, non-finite numbers and
 * dates. Bad input of every kind tried here, from malformed text to a missing member or an
 * impossible date, has to surface as JsonDecodingError. Written text is compared byte for byte.
 */
#include "core/JsonCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(JsonCoding, FragmentsRoundTripAsBareValues)
{
    EXPECT_EQ(Json::toText(QJsonValue(5)), QByteArray("5"));
    EXPECT_EQ(Json::toText(QJsonValue(QStringLiteral("a\"b"))), QByteArray("\"a\\\"b\""));
    EXPECT_EQ(Json::toText(QJsonObject{{QStringLiteral("k"), 1}}), QByteArray("{\"k\":1}"));
    EXPECT_EQ(Json::fromText("5"), QJsonValue(5));
    EXPECT_EQ(Json::fromText("[1,2]"), QJsonValue(QJsonArray{1, 2}));
    EXPECT_EQ(JsonCoding<QString>::decode(Json::fromText("\"x\"")), QStringLiteral("x"));
}

TEST(JsonCoding, BadTextThrowsADecodingError)
{
    // The text "1 2" holds a complete value followed by another, so it shows that leftover input
    // is an error too.
    for (const QByteArray& text : {QByteArray("{"), QByteArray(""), QByteArray("1 2"), QByteArray("nope")})
        EXPECT_THROW(Json::fromText(text), JsonDecodingError) << text.constData();
}

TEST(JsonCoding, RequiredMembersCheckPresenceAndKind)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so reading it back exactly shows
    // that requireInt64 does not round through a double. The fraction 3.5 is refused, not
    // truncated to 3.
    const QJsonObject object{
        {QStringLiteral("whole"), 3},
        {QStringLiteral("fraction"), 3.5},
        {QStringLiteral("text"), QStringLiteral("t")},
        {QStringLiteral("bytes"), QStringLiteral("AAEC")},
        {QStringLiteral("notBase64"), QStringLiteral("@@@")},
        {QStringLiteral("big"), QJsonValue(qint64(9007199254740993))},
    };
    EXPECT_EQ(Json::requireInt64(object, QStringLiteral("whole")), 3);
    EXPECT_EQ(Json::requireInt64(object, QStringLiteral("big")), qint64(9007199254740993));
    EXPECT_THROW(Json::requireInt64(object, QStringLiteral("fraction")), JsonDecodingError);
    EXPECT_THROW(Json::requireInt64(object, QStringLiteral("text")), JsonDecodingError);
    EXPECT_THROW(Json::requireString(object, QStringLiteral("missing")), JsonDecodingError);
    EXPECT_DOUBLE_EQ(Json::requireDouble(object, QStringLiteral("whole")), 3.0);
    // The explicit length matters: the expected bytes start with a zero, where a plain C string
    // would end and leave an empty array.
    EXPECT_EQ(Json::requireBase64(object, QStringLiteral("bytes")), QByteArray("\x00\x01\x02", 3));
    EXPECT_THROW(Json::requireBase64(object, QStringLiteral("notBase64")), JsonDecodingError);
    // EXPECT_THROW cannot look inside the exception, so the call is repeated here to check that
    // the message names the missing member.
    try {
        Json::requireString(object, QStringLiteral("missing"));
    } catch (const JsonDecodingError& error) {
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("\"missing\"")));
    }
}

TEST(JsonCoding, NonFiniteNumbersAreWrittenAsZero)
{
    // JSON has no notation for NaN or infinity, so finiteNumber has to replace them before the
    // value is written.
    EXPECT_EQ(Json::toText(Json::finiteNumber(std::nan(""))), QByteArray("0"));
    EXPECT_EQ(Json::toText(Json::finiteNumber(std::numeric_limits<double>::infinity())), QByteArray("0"));
    EXPECT_EQ(Json::toText(Json::finiteNumber(1.25)), QByteArray("1.25"));
}

TEST(JsonCoding, DatesAreSecondsSinceTheStartOf2001)
{
    struct Case { double seconds; const char* utc; };
    // Each row is checked in both directions. The second is negative because 1970 lies 11323 days
    // of 86400 seconds before 2001, which makes -978307200; the last shows that a negative
    // fraction steps back into 2000.
    const Case cases[] = {
        {0.0, "2001-01-01T00:00:00.000Z"},
        {-978307200.0, "1970-01-01T00:00:00.000Z"},
        {795276300.5, "2026-03-15T14:05:00.500Z"},
        {-0.25, "2000-12-31T23:59:59.750Z"},
    };
    for (const Case& c : cases) {
        const QDateTime date = Json::asDate(c.seconds);
        EXPECT_EQ(date.toString(Qt::ISODateWithMs), QString::fromLatin1(c.utc)) << c.seconds;
        EXPECT_EQ(Json::date(date), QJsonValue(c.seconds)) << c.utc;
    }
    // The same moment written from another time zone reads back the same.
    const QDateTime inBerlin = QDateTime::fromString("2026-03-15T15:05:00.500+01:00", Qt::ISODateWithMs);
    EXPECT_EQ(Json::date(inBerlin), QJsonValue(795276300.5));

    // Numbers too large for a date, digits inside a string and null are all refused.
    for (const QJsonValue& bad : {QJsonValue(1e300), QJsonValue(-1e300), QJsonValue("795276300"), QJsonValue()})
        EXPECT_THROW(Json::asDate(bad), JsonDecodingError);
    EXPECT_THROW(Json::requireDate(QJsonObject{}, QStringLiteral("lastAccessed")), JsonDecodingError);
}

} // namespace
