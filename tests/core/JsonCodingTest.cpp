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
    for (const QByteArray& text : {QByteArray("{"), QByteArray(""), QByteArray("1 2"), QByteArray("nope")})
        EXPECT_THROW(Json::fromText(text), JsonDecodingError) << text.constData();
}

TEST(JsonCoding, RequiredMembersCheckPresenceAndKind)
{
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
    EXPECT_EQ(Json::requireBase64(object, QStringLiteral("bytes")), QByteArray("\x00\x01\x02", 3));
    EXPECT_THROW(Json::requireBase64(object, QStringLiteral("notBase64")), JsonDecodingError);
    try {
        Json::requireString(object, QStringLiteral("missing"));
    } catch (const JsonDecodingError& error) {
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("\"missing\"")));
    }
}

TEST(JsonCoding, NonFiniteNumbersAreWrittenAsZero)
{
    EXPECT_EQ(Json::toText(Json::finiteNumber(std::nan(""))), QByteArray("0"));
    EXPECT_EQ(Json::toText(Json::finiteNumber(std::numeric_limits<double>::infinity())), QByteArray("0"));
    EXPECT_EQ(Json::toText(Json::finiteNumber(1.25)), QByteArray("1.25"));
}

} // namespace
