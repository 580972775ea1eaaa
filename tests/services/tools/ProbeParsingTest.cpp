/*
 * Feeds handwritten ffprobe JSON to the parsing functions, without starting a process. Small
 * helpers turn text into an object, wrap extra fields in a minimal audio stream, or turn a thrown
 * error into comparable text. The tests climb from single streams and fields, through frame rates,
 * key lookup and the format section, to whole outputs. Unusable fields mostly fall back to
 * defaults, whereas output without a usable audio stream throws.
 */
#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "services/tools/MediaProbe.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using namespace FFMpegService;

namespace {

// A syntax error is recorded without stopping the test, and the caller then gets an empty object.
// Valid JSON whose root is an array also gives an empty object, so such input goes to
// parseProbeOutput as text instead.
QJsonObject object(const char* json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

// Passing "width": 640 yields {"index": 0, "codec_type": "audio", "width": 640}. The comma is
// added only when there are fields, because a trailing comma is not valid JSON. The stream may
// lack a sample rate and channels: parseStream keeps it, and only parseProbeOutput drops it.
VelkStreamInfo audioStream(const char* extraFields)
{
    const QByteArray json = QByteArray(R"({"index": 0, "codec_type": "audio")") + (*extraFields ? ", " : "")
        + extraFields + "}";
    const auto stream = parseStream(object(json.constData()));
    EXPECT_TRUE(stream.has_value()) << json.constData();
    // A stream that was left out has already been reported above; the default value lets the
    // caller's remaining checks run instead of reading an empty optional.
    return stream.value_or(VelkStreamInfo{});
}

struct KindCase
{
    const char* json;
    std::optional<VelkStreamType> type; // nothing: the stream is left out
};

TEST(ProbeParsing, StreamKindDecidesWhetherAStreamIsKept)
{
    // The kind is matched without regard to case. Only a numeric attached_pic of 1 turns a video
    // stream into an image; the text "1" does not. The index must be a whole number of at least 0,
    // so -1, 0.5 and "0" each drop the stream.
    const KindCase cases[] = {
        {R"({"index": 0, "codec_type": "audio"})", VelkStreamType::audio},
        {R"({"index": 0, "codec_type": "Audio"})", VelkStreamType::audio},
        {R"({"index": 2, "codec_type": "DATA"})", VelkStreamType::data},
        {R"({"index": 1, "codec_type": "video"})", VelkStreamType::video},
        {R"({"index": 1, "codec_type": "video", "disposition": {"attached_pic": 1}})", VelkStreamType::image},
        {R"({"index": 1, "codec_type": "video", "disposition": {"attached_pic": 0}})", VelkStreamType::video},
        {R"({"index": 1, "codec_type": "video", "disposition": {"attached_pic": "1"}})", VelkStreamType::video},
        {R"({"index": 1, "codec_type": "video", "disposition": [1]})", VelkStreamType::video},
        {R"({"index": 0, "codec_type": "subtitle"})", std::nullopt},
        {R"({"index": 0})", std::nullopt},
        {R"({"index": 0, "codec_type": 1})", std::nullopt},
        {R"({"codec_type": "audio"})", std::nullopt},
        {R"({"index": -1, "codec_type": "audio"})", std::nullopt},
        {R"({"index": "0", "codec_type": "audio"})", std::nullopt},
        {R"({"index": 0.5, "codec_type": "audio"})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto stream = parseStream(object(c.json));
        // Has to be fatal: once both sides agree, a present stream guarantees that c.type holds a
        // value to dereference below.
        ASSERT_EQ(stream.has_value(), c.type.has_value()) << c.json;
        if (stream) {
            EXPECT_EQ(stream->type, *c.type) << c.json;
        }
    }
}

struct FieldCase
{
    const char* fields;
    // Returning qint64 lets one table cover fields of different integer widths, and keeps a large
    // expected value from being narrowed before the comparison.
    std::function<qint64(const VelkStreamInfo&)> read;
    qint64 expected;
};

TEST(ProbeParsing, IntegerFieldsReadNumbersAndOnlyWhereAllowedDecimalText)
{
    const auto sampleRate = [](const VelkStreamInfo& s) { return s.sampleRate; };
    const auto width = [](const VelkStreamInfo& s) { return s.width; };
    const auto codedWidth = [](const VelkStreamInfo& s) { return s.codedWidth; };
    const auto bitRate = [](const VelkStreamInfo& s) { return s.bitRate; };
    const auto channels = [](const VelkStreamInfo& s) { return s.channels; };
    // Sample rate, bit rate and channels accept decimal text as well as numbers; width and coded
    // width accept numbers only. A number must be whole, so 44100.0 passes and 44100.5 gives 0.
    // Text may start with a plus sign but not a space. The largest 64-bit value,
    // 9223372036854775807, is kept, and one more overflows to 0 instead of wrapping.
    const FieldCase cases[] = {
        {R"("sample_rate": "44100")", sampleRate, 44100},
        {R"("sample_rate": 44100)", sampleRate, 44100},
        {R"("sample_rate": 44100.0)", sampleRate, 44100},
        {R"("sample_rate": 44100.5)", sampleRate, 0},
        {R"("sample_rate": "+48000")", sampleRate, 48000},
        {R"("sample_rate": " 44100")", sampleRate, 0},
        {R"("sample_rate": "44.1k")", sampleRate, 0},
        {R"("sample_rate": "")", sampleRate, 0},
        {R"("sample_rate": true)", sampleRate, 0},
        {R"("sample_rate": "9223372036854775807")", sampleRate, 9223372036854775807LL},
        {R"("sample_rate": "9223372036854775808")", sampleRate, 0},
        {R"("sampleRate": 48000, "sample_rate": "44100")", sampleRate, 48000},
        // A camelCase key of the wrong kind hides the snake_case one.
        {R"("sampleRate": "fast", "sample_rate": 44100)", sampleRate, 0},
        {R"("sampleRate": null, "sample_rate": 44100)", sampleRate, 0},
        {R"("bit_rate": "320000")", bitRate, 320000},
        {R"("channels": "2")", channels, 2},
        {R"("width": 640)", width, 640},
        {R"("width": "640")", width, 0},
        {R"("coded_width": 656)", codedWidth, 656},
        {R"("codedWidth": 700, "coded_width": 656)", codedWidth, 700},
        {R"("coded_width": "656")", codedWidth, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read(audioStream(c.fields)), c.expected) << c.fields;
}

TEST(ProbeParsing, TextAndDecimalFields)
{
    // The json delimiter is needed because the long name ends in a parenthesis followed by a
    // quote, which would close a plain raw string early.
    const VelkStreamInfo stream = audioStream(
        R"json("codec_name": "mp3", "codecLongName": "MP3 (MPEG audio layer 3)", "codec_long_name": "ignored",
           "channel_layout": "stereo", "duration": "123.456")json");
    EXPECT_EQ(stream.codecName, "mp3");
    EXPECT_EQ(stream.codecLongName, "MP3 (MPEG audio layer 3)");
    EXPECT_EQ(stream.channelLayout, "stereo");
    EXPECT_EQ(stream.duration, 123.456);

    // A number is not converted to text; the field stays empty.
    EXPECT_EQ(audioStream(R"("codec_name": 5)").codecName, "");

    // Text may carry a plus sign or an exponent, so "1e2" is 100, but no space on either side. The
    // words "nan" and "inf" give 0, so they cannot put a non-finite duration into later
    // arithmetic.
    const std::pair<const char*, double> durations[] = {
        {R"("duration": "N/A")", 0},        {R"("duration": 12.5)", 12.5},   {R"("duration": "1e2")", 100},
        {R"("duration": " 1.5")", 0},       {R"("duration": "1.5 ")", 0},    {R"("duration": "+2.5")", 2.5},
        {R"("duration": "nan")", 0},        {R"("duration": "inf")", 0},     {R"("duration": [1])", 0},
    };
    for (const auto& [fields, expected] : durations)
        EXPECT_EQ(audioStream(fields).duration, expected) << fields;
}

TEST(ProbeParsing, FrameRates)
{
    // Empty parts are skipped before counting, so "/25//1/" leaves 25 and 1 and is accepted.
    // Exactly two integers must remain: "25" has one part and "25/1/2" three. A rejected text
    // gives 0 over 0, the same as a genuine "0/0", so callers cannot tell the two apart.
    const std::tuple<const char*, qint64, qint64> cases[] = {
        {"30000/1001", 30000, 1001}, {"25/1", 25, 1}, {"0/0", 0, 0},  {"25", 0, 0},     {"/25//1/", 25, 1},
        {"25/1/2", 0, 0},           {"a/b", 0, 0},   {"25/ 1", 0, 0}, {"", 0, 0},       {"-25/1", -25, 1},
    };
    for (const auto& [text, numerator, denominator] : cases) {
        const FrameRate rate = parseFrameRate(text);
        EXPECT_EQ(rate.numerator, numerator) << text;
        EXPECT_EQ(rate.denominator, denominator) << text;
    }

    // The average rate is preferred when both are text: 24/1 wins over 25/1. A numeric
    // avg_frame_rate does not count, and r_frame_rate is used in its place.
    const std::tuple<const char*, qint64, qint64> streams[] = {
        {R"("avg_frame_rate": "30000/1001")", 30000, 1001},
        {R"("avg_frame_rate": "25")", 0, 0},
        {R"("avg_frame_rate": 25, "r_frame_rate": "25/1")", 25, 1},
        {R"("avg_frame_rate": "24/1", "r_frame_rate": "25/1")", 24, 1},
        {R"("r_frame_rate": "0/0")", 0, 0},
        {"", 0, 0},
    };
    for (const auto& [fields, numerator, denominator] : streams) {
        const VelkStreamInfo stream = audioStream(fields);
        EXPECT_EQ(stream.frameRateNum, numerator) << fields;
        EXPECT_EQ(stream.frameRateDen, denominator) << fields;
    }
}

TEST(ProbeParsing, ProbeValueLooksUpCamelThenSnake)
{
    // Callers pass the camelCase name, and the snake_case one is derived from it: codecLongName
    // also finds codec_long_name.
    EXPECT_EQ(probeValue(object(R"({"codec_long_name": "x"})"), "codecLongName").toString(), "x");
    EXPECT_EQ(probeValue(object(R"({"codecLongName": "y", "codec_long_name": "x"})"), "codecLongName").toString(), "y");
    // Presence decides, not type: the number under the camelCase key is returned although the
    // other key holds text.
    EXPECT_TRUE(probeValue(object(R"({"codecLongName": 1, "codec_long_name": "x"})"), "codecLongName").isDouble());
    // A missing key gives undefined, which stays distinguishable from an explicit JSON null.
    EXPECT_TRUE(probeValue(object(R"({})"), "codecName").isUndefined());
}

TEST(ProbeParsing, FormatFieldsAndTags)
{
    const VelkFormatInfo format = parseFormat(object(R"json({
        "format_name": "mp3", "formatLongName": "MP2/3 (MPEG audio layer 2/3)", "format_long_name": "ignored",
        "duration": "1.044898", "size": "8586", "tags": {"title": "Song", "encoder": "Lavf59"}})json"));
    EXPECT_EQ(format.formatName, "mp3");
    EXPECT_EQ(format.formatLongName, "MP2/3 (MPEG audio layer 2/3)");
    EXPECT_EQ(format.duration, 1.044898);
    EXPECT_EQ(format.size, 8586);
    EXPECT_EQ(format.tags, (QMap<QString, QString>{{"title", "Song"}, {"encoder", "Lavf59"}}));

    // Tags are taken whole or not at all: the numeric track also discards the valid title.
    EXPECT_TRUE(parseFormat(object(R"({"tags": {"title": "Song", "track": 3}})")).tags.isEmpty());
    EXPECT_TRUE(parseFormat(object(R"({"tags": ["title"]})")).tags.isEmpty());
    // Five billion does not fit in 32 bits, so this fails if the size is ever narrowed.
    EXPECT_EQ(parseFormat(object(R"({"size": 5000000000})")).size, 5000000000LL);
    // Unusable values leave the format equal to a default one, with no error thrown.
    EXPECT_EQ(parseFormat(object(R"({"size": "big", "duration": "N/A"})")), VelkFormatInfo{});
}

// The prefix records which class was thrown, so a test can check the type and the message in one
// comparison. An exception of another type is not caught here and fails the calling test.
QString failureText(const QByteArray& output)
{
    try {
        parseProbeOutput(output);
    } catch (const VelkError& error) {
        return "VelkError: " + error.errorDescription();
    } catch (const PlatformError& error) {
        return "PlatformError: " + error.localizedDescription();
    }
    return "no error";
}

TEST(ProbeParsing, OutputErrors)
{
    // An array is valid JSON with the wrong root, hence the VelkError. Truncated or empty output
    // is not JSON at all and gives a PlatformError, of which only the prefix is compared.
    EXPECT_EQ(failureText(R"([{"index": 0, "codec_type": "audio"}])"),
              "VelkError: Failed to parse JSON: ffprobe output is not a JSON dictionary");
    EXPECT_TRUE(failureText(R"({"streams": [)").startsWith("PlatformError: "));
    EXPECT_TRUE(failureText("").startsWith("PlatformError: "));
    EXPECT_EQ(failureText("{}"), "VelkError: No audio stream found in file");
    EXPECT_EQ(failureText(R"({"streams": [{"index": 0, "codec_type": "video"}]})"),
              "VelkError: No audio stream found in file");
    // One element that is not an object discards the whole list.
    EXPECT_EQ(failureText(R"({"streams": [{"index": 0, "codec_type": "audio", "sample_rate": "8000", "channels": 1}, 5]})"),
              "VelkError: No audio stream found in file");
    // The stream itself is usable, with a rate and a channel, so the failure can only come from
    // streams being an object instead of an array.
    EXPECT_EQ(failureText(R"({"streams": {"index": 0, "codec_type": "audio", "sample_rate": "8000", "channels": 1}})"),
              "VelkError: No audio stream found in file");
}

// ffprobe reports some files that are not audio at all (noise named ".flac")
// as audio at 0 Hz with 0 channels; such a stream cannot be used.
TEST(ProbeParsing, AudioWithoutSampleRateOrChannelsIsLeftOut)
{
    struct Case
    {
        const char* fields;
        bool kept;
    };
    // Both values must be above 0. Negative, missing and unreadable ones are treated like 0, and
    // one good value does not make up for the other.
    const Case cases[] = {
        {R"("sample_rate": "44100", "channels": 2)", true},
        {R"("sample_rate": 8000, "channels": 1)", true},
        {R"("sample_rate": "0", "channels": 0)", false},
        {R"("sample_rate": "0", "channels": 2)", false},
        {R"("sample_rate": "44100", "channels": 0)", false},
        {R"("sample_rate": "44100")", false},
        {R"("channels": 2)", false},
        {R"("sample_rate": "-44100", "channels": 2)", false},
        {R"("sample_rate": "44100", "channels": -2)", false},
        {R"("sample_rate": "N/A", "channels": 2)", false},
    };
    for (const Case& c : cases) {
        // The video stream in front is usable by itself. It shows that a dropped audio stream
        // leads to the error even when other streams remain, and that a kept one follows at
        // position 1.
        const QByteArray output = QByteArray(R"({"streams": [{"index": 0, "codec_type": "video", "codec_name": "h264"},
            {"index": 1, "codec_type": "audio", )") + c.fields + "}]}";
        if (c.kept) {
            const VelkMediaInfo info = parseProbeOutput(output);
            ASSERT_EQ(info.streams.size(), 2) << c.fields;
            EXPECT_EQ(info.streams[1].type, VelkStreamType::audio);
        } else {
            EXPECT_EQ(failureText(output), "VelkError: No audio stream found in file") << c.fields;
        }
    }
    // A stream that is not audio needs neither.
    EXPECT_EQ(parseProbeOutput(R"({"streams": [{"index": 0, "codec_type": "data"},
        {"index": 1, "codec_type": "audio", "sample_rate": "48000", "channels": 6}]})")
                  .streams.size(),
              2);
}

TEST(ProbeParsing, OutputKeepsUsableStreamsInOrder)
{
    // Two entries drop out: the subtitle for its kind, and the audio entry without an index. The
    // remaining three close up, so position and index part ways: positions 0, 1 and 2 hold the
    // streams with index 0, 2 and 3.
    const VelkMediaInfo info = parseProbeOutput(R"({
        "streams": [
            {"index": 0, "codec_type": "video", "codec_name": "h264"},
            {"index": 1, "codec_type": "subtitle"},
            {"index": 2, "codec_type": "audio", "codec_name": "aac", "sample_rate": "48000", "channels": 2},
            {"codec_type": "audio"},
            {"index": 3, "codec_type": "video", "disposition": {"attached_pic": 1}}
        ],
        "format": "not an object"})");
    ASSERT_EQ(info.streams.size(), 3);
    EXPECT_EQ(info.streams[0].type, VelkStreamType::video);
    EXPECT_EQ(info.streams[1].index, 2);
    EXPECT_EQ(info.streams[1].sampleRate, 48000);
    EXPECT_EQ(info.streams[2].type, VelkStreamType::image);
    // A format of the wrong kind counts as an empty one and does not cost the streams.
    EXPECT_EQ(info.format, VelkFormatInfo{});
    // Parsing marks the attached picture as an image stream but does not fill in artwork.
    EXPECT_FALSE(info.artwork.has_value());
}

} // namespace
