/*
 * Checks the media probe model: the raw strings of its stream types, its JSON form, its lookups by
 * stream type, and the texts it gives for durations, sizes, sample rates and frame rates.
 * fullInfo() supplies a value with known contents, which tests encode and decode again or change
 * in one place at a time. The malformed cases go the other way: they start from an object the
 * encoder made and spoil one key, so that a failure points to that key. The closing fixture
 * repeats some text and JSON checks under a German locale, which it must undo afterwards because
 * that state belongs to the whole process.
 */
#include "core/JsonCoding.h"
#include "core/NumberFormat.h"
#include "services/media/VelkMediaInfo.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <clocale>
#include <limits>
#include <ostream>
#include <string>

namespace {

// Sets just the three fields that lookups and codec checks depend on. The rest keep their
// defaults, so a test that needs a frame rate or channel count must set it itself.
VelkStreamInfo makeStream(qint64 index, VelkStreamType type, const QString& codec = QStringLiteral("mp3"))
{
    VelkStreamInfo stream;
    stream.index = index;
    stream.type = type;
    stream.codecName = codec;
    return stream;
}

// A probe result with every field set to something other than its default.
VelkMediaInfo fullInfo()
{
    // The cover stands ahead of the audio so that a lookup which merely took the first stream
    // would not pass for a lookup of the audio stream.
    VelkStreamInfo cover = makeStream(0, VelkStreamType::image, QStringLiteral("mjpeg"));
    cover.codecLongName = QStringLiteral("Motion JPEG");
    cover.width = 600;
    cover.height = 600;
    // The coded size differs from the 600 above so that a decoder which read one pair of keys for
    // the other would break the round trip.
    cover.codedWidth = 608;
    cover.codedHeight = 608;
    cover.frameRateNum = 90000;
    cover.frameRateDen = 1;

    VelkStreamInfo audio = makeStream(1, VelkStreamType::audio, QStringLiteral("flac"));
    audio.codecLongName = QStringLiteral("FLAC (Free Lossless Audio Codec)");
    // This differs from the container's 215.34 below, so a mix-up of the two durations changes the
    // decoded value and the displayed text.
    audio.duration = 215.3333;
    audio.sampleRate = 44100;
    audio.channels = 2;
    audio.channelLayout = QStringLiteral("stereo");
    audio.bitRate = 912345;

    VelkMediaInfo info;
    info.streams = {cover, audio};
    info.format.formatName = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    info.format.formatLongName = QStringLiteral("QuickTime / MOV");
    info.format.duration = 215.34;
    info.format.size = 24'567'890;
    info.format.tags = {{QStringLiteral("title"), QStringLiteral("Über")}, {QStringLiteral("artist"), QStringLiteral("X")}};
    // The length must be given because the fourth byte is zero: three bytes, the zero and the five
    // of " jpeg" make 9. Without it the constructor would stop at the zero and keep 3.
    info.artwork = QByteArray("\xff\xd8\xff\x00 jpeg", 9);
    return info;
}

// Goes through text and not just through the JSON value, so that the writing and parsing of
// numbers and non-ASCII strings are tested as well.
VelkMediaInfo roundTrip(const VelkMediaInfo& info)
{
    return VelkMediaInfo::fromJson(Json::fromText(Json::toText(info.toJson())));
}

// Made by the encoder itself, so a key added to the encoding turns up here without a change to the
// tests that edit this object.
QJsonObject streamObject()
{
    return makeStream(3, VelkStreamType::audio).toJson().toObject();
}

QJsonObject mediaObjectWithStream(const QJsonObject& stream)
{
    QJsonObject media = VelkMediaInfo().toJson().toObject();
    // Replaces the empty array that a default value encodes; the format part stays as the encoder
    // wrote it.
    media.insert(QStringLiteral("streams"), QJsonArray{stream});
    return media;
}

// ---------------------------------------------------------------- stream type

TEST(VelkStreamType, RawValuesOrderAndExactMatching)
{
    QStringList raws;
    for (const VelkStreamType& type : VelkStreamType::allCases())
        raws << type.rawValue();
    // Compared as a list, so the order of allCases() is fixed here along with the raw strings.
    EXPECT_EQ(raws, (QStringList{"audio", "video", "data", "image", "unknown"}));

    EXPECT_EQ(VelkStreamType::fromRawValue(QStringLiteral("image")), VelkStreamType(VelkStreamType::image));
    // Other letter case, a leading space, the empty string and an unlisted name give no value at
    // all. They do not turn into unknown, which is a raw value in its own right.
    for (const char* text : {"Audio", "AUDIO", "subtitle", "", " audio"})
        EXPECT_FALSE(VelkStreamType::fromRawValue(QString::fromLatin1(text)).has_value()) << text;

    EXPECT_EQ(VelkStreamType().value(), VelkStreamType::unknown);
    // Ties the hash of a type to the hash of its raw text, so a change to how either is hashed
    // must keep the two equal.
    EXPECT_EQ(qHash(VelkStreamType(VelkStreamType::data)), qHash(QStringLiteral("data")));
}

// ----------------------------------------------------------------- JSON coding

TEST(VelkMediaInfoJson, FullValueRoundTripsAndArtworkIsBase64)
{
    const VelkMediaInfo info = fullInfo();
    const QJsonObject object = info.toJson().toObject();
    EXPECT_EQ(object.value("artwork").toString(), QString::fromLatin1(info.artwork->toBase64()));
    EXPECT_EQ(object.value("streams").toArray().at(0).toObject().value("type").toString(), QStringLiteral("image"));

    const VelkMediaInfo back = roundTrip(info);
    EXPECT_EQ(back, info);
    // Equal values must hash alike or QSet and QHash could not find them. The decoded copy is used
    // because it was built separately from the original.
    EXPECT_EQ(qHash(back), qHash(info));
}

TEST(VelkMediaInfoJson, EmptyInfoIsEncodedWithEveryKeyAndNoArtwork)
{
    const QJsonObject object = VelkMediaInfo().toJson().toObject();
    // QJsonObject returns its keys sorted, hence format before streams. That artwork is not among
    // them shows that a missing cover is left out and not written as null.
    EXPECT_EQ(object.keys(), (QStringList{"format", "streams"}));
    EXPECT_EQ(object.value("streams"), QJsonValue(QJsonArray()));
    // Empty texts, zeros and empty tags are still written, which matters because decoding refuses
    // a format that lacks size or tags.
    const QJsonObject format{
        {"formatName", ""}, {"formatLongName", ""}, {"duration", 0}, {"size", 0}, {"tags", QJsonObject()}};
    EXPECT_EQ(object.value("format").toObject(), format);
    EXPECT_EQ(roundTrip(VelkMediaInfo()), VelkMediaInfo());
}

TEST(VelkMediaInfoJson, StreamObjectHasTheFifteenKeys)
{
    // Listed alphabetically because keys() returns them that way; a new key has to be entered at
    // its sorted place.
    const QStringList expected{"bitRate", "channelLayout", "channels", "codecLongName", "codecName",
                               "codedHeight", "codedWidth", "duration", "frameRateDen", "frameRateNum",
                               "height", "index", "sampleRate", "type", "width"};
    EXPECT_EQ(streamObject().keys(), expected);
}

TEST(VelkMediaInfoJson, ArtworkMayBeAbsentOrNull)
{
    QJsonObject object = fullInfo().toJson().toObject();
    object.remove("artwork");
    EXPECT_FALSE(VelkMediaInfo::fromJson(object).artwork.has_value());
    object.insert("artwork", QJsonValue::Null);
    EXPECT_FALSE(VelkMediaInfo::fromJson(object).artwork.has_value());
    // Present but empty is still a cover, distinct from none.
    object.insert("artwork", "");
    // An optional equals a plain QByteArray only when it holds a value, so a result without
    // artwork would fail here.
    EXPECT_EQ(VelkMediaInfo::fromJson(object).artwork, QByteArray());
}

TEST(VelkMediaInfoJson, NonFiniteDurationsAreWrittenAsZero)
{
    VelkMediaInfo info = fullInfo();
    // JSON has no number for NaN or an infinity, so the encoder has to put something else in their
    // place. One is tried in the format and one in a stream, and the value goes through text to
    // show that the output can be parsed again.
    info.format.duration = std::numeric_limits<double>::quiet_NaN();
    info.streams[1].duration = -std::numeric_limits<double>::infinity();
    const QByteArray text = Json::toText(info.toJson());
    const VelkMediaInfo back = VelkMediaInfo::fromJson(Json::fromText(text));
    EXPECT_EQ(back.format.duration, 0.0);
    EXPECT_EQ(back.streams[1].duration, 0.0);
}

TEST(VelkMediaInfoJson, MalformedValuesFailToDecode)
{
    // The media is a QJsonValue and not an object so that a case can also have the wrong type at
    // the top level.
    struct Case { const char* name; QJsonValue media; };
    auto streamWith = [](const char* key, const QJsonValue& value) {
        QJsonObject stream = streamObject();
        stream.insert(QLatin1String(key), value);
        return mediaObjectWithStream(stream);
    };
    auto streamWithout = [](const char* key) {
        QJsonObject stream = streamObject();
        stream.remove(QLatin1String(key));
        return mediaObjectWithStream(stream);
    };
    // An undefined value asks for the key to be removed, which lets one helper serve both the
    // wrong and the missing format keys.
    auto formatWith = [](const char* key, const QJsonValue& value) {
        QJsonObject media = VelkMediaInfo().toJson().toObject();
        QJsonObject format = media.value("format").toObject();
        if (value.isUndefined())
            format.remove(QLatin1String(key));
        else
            format.insert(QLatin1String(key), value);
        // media.value() handed out a copy, so the edited format has to be put back or the case
        // would still be valid.
        media.insert("format", format);
        return media;
    };
    auto mediaWithout = [](const char* key) {
        QJsonObject media = VelkMediaInfo().toJson().toObject();
        media.remove(QLatin1String(key));
        return media;
    };

    // Types are taken strictly: the text "1" is no index, 1.5 and 10.5 are no whole numbers, null
    // is no sample rate, and a tag's value must be text. The stream type is matched exactly here
    // too, so "Audio" fails instead of decoding as unknown.
    QList<Case> cases{
        {"not an object", QJsonArray()},
        {"no streams", mediaWithout("streams")},
        {"no format", mediaWithout("format")},
        {"streams not an array", [] { QJsonObject m = VelkMediaInfo().toJson().toObject(); m.insert("streams", QJsonObject()); return m; }()},
        {"artwork not Base64", [] { QJsonObject m = VelkMediaInfo().toJson().toObject(); m.insert("artwork", "***"); return m; }()},
        {"artwork a number", [] { QJsonObject m = VelkMediaInfo().toJson().toObject(); m.insert("artwork", 5); return m; }()},
        {"type subtitle", streamWith("type", "subtitle")},
        {"type Audio", streamWith("type", "Audio")},
        {"type a number", streamWith("type", 0)},
        {"index fractional", streamWith("index", 1.5)},
        {"index text", streamWith("index", "1")},
        {"sampleRate null", streamWith("sampleRate", QJsonValue::Null)},
        {"duration text", streamWith("duration", "1.0")},
        {"codecName number", streamWith("codecName", 3)},
        {"tags with a number", formatWith("tags", QJsonObject{{"track", 3}})},
        {"tags an array", formatWith("tags", QJsonArray())},
        {"size fractional", formatWith("size", 10.5)},
        {"format without size", formatWith("size", QJsonValue::Undefined)},
        {"format without tags", formatWith("tags", QJsonValue::Undefined)},
    };
    // None of the fifteen stream keys has a fallback, so the loss of a single one makes the whole
    // decode throw. The key doubles as the case's name, which holds up because string literals
    // outlive the list.
    for (const char* key : {"index", "type", "codecName", "codecLongName", "duration", "sampleRate", "channels",
                            "channelLayout", "bitRate", "width", "height", "codedWidth", "codedHeight",
                            "frameRateDen", "frameRateNum"})
        cases.append({key, streamWithout(key)});

    for (const Case& c : cases)
        EXPECT_THROW(VelkMediaInfo::fromJson(c.media), JsonDecodingError) << c.name;
}

TEST(VelkMediaInfoJson, EqualityAndHashCoverEveryField)
{
    const VelkMediaInfo base = fullInfo();
    // Each entry alters one thing in a fresh copy. Beyond plain fields, the list covers the order
    // of the streams, their number, and the difference between no artwork and empty artwork.
    const QList<std::function<void(VelkMediaInfo&)>> changes{
        [](VelkMediaInfo& m) { m.streams[1].index = 7; },
        [](VelkMediaInfo& m) { m.streams[1].type = VelkStreamType::data; },
        [](VelkMediaInfo& m) { m.streams[1].channelLayout.clear(); },
        [](VelkMediaInfo& m) { m.streams[1].duration += 0.001; },
        [](VelkMediaInfo& m) { m.streams[0].codedHeight = 600; },
        [](VelkMediaInfo& m) { m.streams[0].frameRateNum = 25; },
        [](VelkMediaInfo& m) { m.streams.swapItemsAt(0, 1); },
        [](VelkMediaInfo& m) { m.streams.removeLast(); },
        [](VelkMediaInfo& m) { m.format.tags.insert("album", "A"); },
        [](VelkMediaInfo& m) { m.format.size += 1; },
        [](VelkMediaInfo& m) { m.artwork.reset(); },
        [](VelkMediaInfo& m) { m.artwork = QByteArray(); },
    };
    // Starts with the unchanged value's hash, so the 12 changes must bring the set to 13. Two
    // changed values that hashed alike would fail the count just as a field left out of the hash
    // would.
    QSet<size_t> hashes{qHash(base)};
    for (qsizetype i = 0; i < changes.size(); ++i) {
        VelkMediaInfo changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
        hashes.insert(qHash(changed));
    }
    EXPECT_EQ(hashes.size(), changes.size() + 1) << "every change should move the hash";
}

// --------------------------------------------------------------------- queries

TEST(VelkMediaInfoQueries, CoverBeforeAudioCountsAsImageNotVideo)
{
    const VelkMediaInfo info = fullInfo();
    EXPECT_TRUE(info.hasAudio());
    EXPECT_TRUE(info.hasImage());
    EXPECT_FALSE(info.hasVideo());
    // ASSERT leaves the test when there is no audio stream, so the next line cannot read through
    // an empty optional.
    ASSERT_TRUE(info.stream(VelkStreamType::audio).has_value());
    EXPECT_EQ(info.stream(VelkStreamType::audio)->index, 1);
}

TEST(VelkMediaInfoQueries, FirstOfSeveralAndNoneOnEmpty)
{
    VelkMediaInfo info;
    EXPECT_FALSE(info.stream(VelkStreamType::video).has_value());
    EXPECT_FALSE(info.hasStream(VelkStreamType::video));
    EXPECT_FALSE(info.hasAudio());

    // The two audio streams have different codecs, which shows that the lookup returns the earlier
    // one in list order.
    info.streams = {makeStream(0, VelkStreamType::video), makeStream(1, VelkStreamType::audio, "aac"),
                    makeStream(2, VelkStreamType::audio, "ac3")};
    EXPECT_EQ(info.stream(VelkStreamType::audio)->codecName, QStringLiteral("aac"));
    EXPECT_TRUE(info.hasVideo());
    EXPECT_FALSE(info.hasStream(VelkStreamType::data));
}

TEST(VelkStreamInfo, IsLossless)
{
    // Letter case does not matter here, unlike in the raw stream types: "FLAC" and "PCM_F32LE"
    // count as lossless. An empty codec name counts as not lossless.
    const std::pair<const char*, bool> cases[] = {
        {"pcm_s24le", true}, {"FLAC", true}, {"alac", true}, {"ape", true}, {"PCM_F32LE", true},
        {"mp3", false},      {"aac", false}, {"opus", false}, {"", false},
    };
    for (const auto& [codec, lossless] : cases)
        EXPECT_EQ(makeStream(0, VelkStreamType::audio, codec).isLossless(), lossless) << codec;
}

TEST(VelkStreamInfo, ChannelDescription)
{
    struct Case { const char* layout; qint64 channels; const char* expected; };
    // A layout text is shown as it is. Without one the channel count is used, so 6 channels read
    // "6ch" and even 0 gives "0ch" instead of an empty text.
    const Case cases[] = {
        {"stereo", 2, "stereo"}, {"5.1(side)", 6, "5.1(side)"}, {"", 6, "6ch"}, {"", 0, "0ch"}, {"", 2, "2ch"},
    };
    for (const Case& c : cases) {
        VelkStreamInfo stream;
        stream.channelLayout = QString::fromLatin1(c.layout);
        stream.channels = c.channels;
        EXPECT_EQ(stream.channelDescription(), QString::fromLatin1(c.expected));
    }
}

TEST(VelkStreamInfo, FrameRate)
{
    struct Case { qint64 num; qint64 den; const char* text; };
    // A zero in either part means no frame rate: 25/0 cannot be divided, and 0/1 is treated alike
    // although it could be. Otherwise three decimals are shown, so 30000/1001 = 29.97003 becomes
    // "29.970".
    const Case cases[] = {
        {25, 1, "25.000 fps"}, {30000, 1001, "29.970 fps"}, {25, 0, "Unknown"}, {0, 1, "Unknown"}, {0, 0, "Unknown"},
    };
    for (const Case& c : cases) {
        VelkStreamInfo stream;
        stream.frameRateNum = c.num;
        stream.frameRateDen = c.den;
        EXPECT_EQ(stream.frameRateString(), QString::fromLatin1(c.text)) << c.num << "/" << c.den;
        EXPECT_EQ(stream.frameRate().has_value(), c.num != 0 && c.den != 0);
    }
    VelkStreamInfo stream;
    stream.frameRateNum = 50;
    stream.frameRateDen = 2;
    // 50/2 is exact in binary, so the doubles can be compared directly; an absent rate would also
    // be unequal to 25.0.
    EXPECT_EQ(stream.frameRate(), 25.0);
}

// --------------------------------------------------------------- display texts

TEST(VelkMediaInfoTexts, FormatDuration)
{
    const double huge = 1e16; // its thousandths exceed a signed 64-bit count
    struct Case { double seconds; const char* expected; };
    // Hundredths are cut off and not rounded, so 3599.999 stays "0:59:59.99" and does not carry
    // into a full hour. 9.2e15 seconds are 9.2e18 thousandths, just inside the 64-bit limit of
    // about 9.22e18. Values beyond that limit, NaN and the infinities give the text for zero.
    const Case cases[] = {
        {0, "0:00:00.00"},
        {0.009, "0:00:00.00"},
        {61.5, "0:01:01.50"},
        {3725.25, "1:02:05.25"},
        {86400, "24:00:00.00"},
        {3599.999, "0:59:59.99"},
        {12 * 3600 + 34 * 60 + 56.789, "12:34:56.78"},
        {360000, "100:00:00.00"},
        {-61.5, "0:-1:-1.-50"},
        {9.2e15, "2555555555555:33:20.00"},
        {huge, "0:00:00.00"},
        {-huge, "0:00:00.00"},
        {std::numeric_limits<double>::max(), "0:00:00.00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00:00.00"},
        {std::numeric_limits<double>::infinity(), "0:00:00.00"},
        {-std::numeric_limits<double>::infinity(), "0:00:00.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelkMediaInfo::formatDuration(c.seconds), QString::fromLatin1(c.expected)) << c.seconds;
}

TEST(VelkMediaInfoTexts, FormatFileSize)
{
    struct Case { qint64 bytes; const char* expected; };
    // Decimal units, as the desktop's file managers show sizes: 1,553,162
    // bytes are "1.6 MB" there, never "1.48 MB".
    const Case cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {512, "512 bytes"},
        {999, "999 bytes"},
        {-5, "-5 bytes"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808 bytes"},
        {1000, "1.0 kB"},
        {1024, "1.0 kB"},
        {1536, "1.5 kB"},
        {999'949, "999.9 kB"},
        {999'950, "1.0 MB"},
        {1'048'576, "1.0 MB"},
        {1'553'162, "1.6 MB"},
        {5'242'880, "5.2 MB"},
        {999'999'999, "1.0 GB"},
        {1'073'741'824, "1.1 GB"},
        {4'700'000'000'000, "4.7 TB"},
        {std::numeric_limits<qint64>::max(), "9.2 EB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelkMediaInfo::formatFileSize(c.bytes), QString::fromLatin1(c.expected)) << c.bytes;
}

TEST(VelkMediaInfoTexts, FormatSampleRate)
{
    struct Case { qint64 hz; const char* expected; };
    // Decimals appear as needed, up to three: 48, 44.1, 22.05, 11.025. Rates of zero or less read
    // "Auto". For the largest qint64 the result passes through a double, whose neighbours are 2
    // apart at that size, so 9223372036854775.807 shows as 9223372036854776.000.
    const Case cases[] = {
        {0, "Auto"},          {-5, "Auto"},          {48000, "48 kHz"},       {8000, "8 kHz"},
        {96000, "96 kHz"},    {44100, "44.1 kHz"},   {88200, "88.2 kHz"},     {22050, "22.05 kHz"},
        {11025, "11.025 kHz"}, {1, "0.001 kHz"},
        {std::numeric_limits<qint64>::max(), "9223372036854776.000 kHz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelkMediaInfo::formatSampleRate(c.hz), QString::fromLatin1(c.expected)) << c.hz;
}

TEST(VelkMediaInfoTexts, ContainerTextsFollowTheFormat)
{
    const VelkMediaInfo info = fullInfo();
    // 215.34 seconds are 3 minutes and 35.34 seconds. The audio stream's 215.3333 would end in
    // 35.33, so this also shows that the container's duration is used.
    EXPECT_EQ(info.formattedDuration(), QStringLiteral("0:03:35.34"));
    EXPECT_EQ(info.formattedSize(), QStringLiteral("24.6 MB"));
    EXPECT_EQ(info.format.formattedDuration(), info.formattedDuration());
    EXPECT_EQ(info.format.formattedSize(), info.formattedSize());
}

// A comma-decimal locale must change neither the display texts nor the
// stored form.
class GermanLocale : public ::testing::Test
{
protected:
    // The C library and Qt each keep a locale of their own, and number formatting could go through
    // either, so both are switched.
    void SetUp() override
    {
        // With a null second argument setlocale only reports the current locale. The text it
        // points to may be overwritten by a later call, so it is copied before the switch below.
        const char* previous = std::setlocale(LC_ALL, nullptr);
        savedCLocale_ = previous ? previous : "C";
        // A failed switch returns null and leaves the locale as it was. TearDown still runs after
        // a skip, which is why the old name is saved first.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "de_DE.UTF-8 is not installed";
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, savedCLocale_.c_str());
        // Qt's default becomes the C locale whatever it was before SetUp, so later tests start
        // from that.
        QLocale::setDefault(QLocale::c());
    }

private:
    std::string savedCLocale_;
};

TEST_F(GermanLocale, TextsAndJsonKeepFullStops)
{
    EXPECT_EQ(VelkMediaInfo::formatFileSize(1'553'162), QStringLiteral("1.6 MB"));
    EXPECT_EQ(VelkMediaInfo::formatSampleRate(44100), QStringLiteral("44.1 kHz"));
    EXPECT_EQ(VelkMediaInfo::formatDuration(3725.25), QStringLiteral("1:02:05.25"));
    VelkStreamInfo stream;
    stream.frameRateNum = 30000;
    stream.frameRateDen = 1001;
    EXPECT_EQ(stream.frameRateString(), QStringLiteral("29.970 fps"));

    const VelkMediaInfo info = fullInfo();
    const QByteArray text = Json::toText(info.toJson());
    // Looks at the stored text itself, because an encoder and a decoder that both used commas
    // would still pass the round trip below.
    EXPECT_TRUE(text.contains("215.34")) << text.constData();
    EXPECT_EQ(VelkMediaInfo::fromJson(Json::fromText(text)), info);
}

} // namespace
