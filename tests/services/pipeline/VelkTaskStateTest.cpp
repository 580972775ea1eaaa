/*
 * Pins the text form of the task states: every case survives a round trip through JSON, and other
 * input is refused.
 */
#include "services/pipeline/VelkTaskState.h"

#include "core/JsonCoding.h"

#include <gtest/gtest.h>

namespace {

TEST(VelkTaskState, RawValuesAreTheCaseNamesInOrder)
{
    QStringList raw;
    for (const VelkTaskState& state : VelkTaskState::allCases()) {
        raw.append(state.rawValue());
        EXPECT_EQ(VelkTaskState::fromJson(state.toJson()), state);
        EXPECT_EQ(qHash(state), qHash(state.rawValue()));
    }
    // Compares order and length too, so adding, renaming or moving a case fails here.
    EXPECT_EQ(raw, (QStringList{"ready", "waiting", "processing", "complete"}));
    EXPECT_EQ(Json::toText(VelkTaskState(VelkTaskState::complete).toJson()), QByteArray("\"complete\""));
}

TEST(VelkTaskState, OnlyTheExactWordMakesAState)
{
    EXPECT_EQ(VelkTaskState::fromRawValue("processing"), VelkTaskState(VelkTaskState::processing));
    // A miss gives an empty optional, without trimming or case folding.
    for (const char* text : {"Processing", "PROCESSING", " processing", "done", ""})
        EXPECT_FALSE(VelkTaskState::fromRawValue(text).has_value()) << text;
    // Decoding throws instead, for a wrong word as for a number.
    EXPECT_THROW(VelkTaskState::fromJson(QJsonValue("Ready")), JsonDecodingError);
    EXPECT_THROW(VelkTaskState::fromJson(QJsonValue(1)), JsonDecodingError);
}

} // namespace
