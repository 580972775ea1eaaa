/*
 * Checks how audio stream descriptions and the recording device settings are compared, described,
 * and carried through JSON text and back. Descriptions are built with linearPCM() through
 * stereo16(), written by way of their codable form and read again in storedAndRead(). The refusal
 * tests start from a complete stored object and spoil one key at a time, so that a
 * JsonDecodingError can be put down to that key.
 */
#include "core/JsonCoding.h"
#include "services/devices/AudioStreamBasicDescription.h"
#include "services/devices/VelkAudioDeviceConfig.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The rate passes through an int and loses its fraction, so a test that needs such a rate sets
// mSampleRate afterwards.
AudioStreamBasicDescription stereo16(double sampleRate = 44100)
{
    return AudioStreamBasicDescription::linearPCM({int(sampleRate), 2, AudioInputFormat::SampleType::int16});
}

// Through the stored text and back, as a settings store would keep it.
AudioStreamBasicDescription storedAndRead(const AudioStreamBasicDescription& description)
{
    const QByteArray text = Json::toText(description.codable().toJson());
    return AudioStreamBasicDescription(AudioStreamBasicDescription::CodableRep::fromJson(Json::fromText(text)));
}

TEST(AudioStreamBasicDescription, FormatCodesAndTheirFourCharacterTexts)
{
    struct Case { quint32 code; const char* text; };
    // A code holds its four characters from the highest byte down: 0x6C is l, 0x70 p, 0x63 c and
    // 0x6D m. One byte outside ASCII turns the whole text into UNKN, wherever it stands.
    const Case cases[] = {
        {0x6C70636D, "lpcm"},
        {0x61616320, "aac "},    // the trailing space stays
        {0x20202020, "    "},
        {0x80706364, "UNKN"},    // a byte of 128 or more, first ...
        {0x6C7063FF, "UNKN"},    // ... or last
    };
    for (const Case& c : cases) {
        AudioStreamBasicDescription description;
        description.mFormatID = c.code;
        EXPECT_EQ(description.formatString(), QString::fromLatin1(c.text)) << std::hex << c.code;
    }

    struct Back { const char* text; quint32 code; };
    // The way back needs exactly four characters; shorter, longer and empty texts give 0. UNKN is
    // read like other letters, so it gives its own code and not the one it replaced.
    const Back back[] = {
        {"lpcm", 0x6C70636D}, {"aac ", 0x61616320}, {"UNKN", 0x554E4B4E}, {"abc", 0}, {"abcde", 0}, {"", 0},
    };
    for (const Back& c : back)
        EXPECT_EQ(AudioStreamBasicDescription::formatID(QString::fromLatin1(c.text)), c.code) << c.text;
}

TEST(AudioStreamBasicDescription, DescriptionWritesTheRateInKilohertzWithAFraction)
{
    struct Case { int rate; int channels; AudioInputFormat::SampleType type; const char* text; };
    using Type = AudioInputFormat::SampleType;
    // The rate is divided by 1000 and keeps at least one decimal, so 48000 reads 48.0 while 11025
    // keeps all three. Integer and float samples of 32 bits read alike.
    const Case cases[] = {
        {44100, 2, Type::int16, "Sample rate 44.1 kHz, 2 ch, 16 bit"},
        {48000, 2, Type::int32, "Sample rate 48.0 kHz, 2 ch, 32 bit"},
        {11025, 1, Type::uint8, "Sample rate 11.025 kHz, 1 ch, 8 bit"},
        {192000, 6, Type::float32, "Sample rate 192.0 kHz, 6 ch, 32 bit"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioStreamBasicDescription::linearPCM({c.rate, c.channels, c.type}).description(),
                  QString::fromLatin1(c.text));
}

TEST(AudioStreamBasicDescription, DeviceFormatsAreDescribedAsPackedLinearPCM)
{
    using Type = AudioInputFormat::SampleType;
    struct Case { Type type; quint32 flags; quint32 bits; };
    // Unsigned 8-bit samples carry neither the signed nor the float flag, and float samples carry
    // no signed flag.
    const Case cases[] = {
        {Type::uint8, AudioFormatFlag::isPacked, 8},
        {Type::int16, AudioFormatFlag::isPacked | AudioFormatFlag::isSignedInteger, 16},
        {Type::int32, AudioFormatFlag::isPacked | AudioFormatFlag::isSignedInteger, 32},
        {Type::float32, AudioFormatFlag::isPacked | AudioFormatFlag::isFloat, 32},
    };
    for (const Case& c : cases) {
        const AudioStreamBasicDescription d = AudioStreamBasicDescription::linearPCM({48000, 2, c.type});
        EXPECT_EQ(d.mFormatID, AudioFormatCode::linearPCM);
        EXPECT_EQ(d.mFormatFlags, c.flags);
        EXPECT_EQ(d.mBitsPerChannel, c.bits);
        // Two channels packed side by side: 16 bits make 2 bytes a sample and 4 a frame. With one
        // frame to a packet, the packet has the same size.
        EXPECT_EQ(d.mBytesPerFrame, c.bits / 8 * 2);
        EXPECT_EQ(d.mBytesPerPacket, d.mBytesPerFrame);
        EXPECT_EQ(d.mFramesPerPacket, 1u);
        EXPECT_EQ(d.mChannelsPerFrame, 2u);
        EXPECT_EQ(d.mSampleRate, 48000.0);
    }
}

TEST(AudioStreamBasicDescription, EqualityLeavesOutOnlyTheReservedField)
{
    const AudioStreamBasicDescription base = stereo16();

    AudioStreamBasicDescription reserved = base;
    reserved.mReserved = 77;
    EXPECT_EQ(reserved, base);
    // Equal values must hash equal, or sets and hashes would miss them; the field left out of
    // equality has to stay out of the hash as well.
    EXPECT_EQ(qHash(reserved), qHash(base));

    // The two zeros compare equal though their bits differ, so a hash taken over the raw bytes
    // would break the rule. The seeded hash is held to it too.
    AudioStreamBasicDescription positiveZero = base;
    positiveZero.mSampleRate = 0.0;
    AudioStreamBasicDescription negativeZero = base;
    negativeZero.mSampleRate = -0.0;
    EXPECT_EQ(positiveZero, negativeZero);
    EXPECT_EQ(qHash(positiveZero), qHash(negativeZero));
    EXPECT_EQ(qHash(positiveZero, 99), qHash(negativeZero, 99));

    // One change for each of the eight compared fields. A new field that takes part in equality
    // needs an entry here.
    const std::function<void(AudioStreamBasicDescription&)> changes[] = {
        [](auto& d) { d.mSampleRate = 48000; },   [](auto& d) { d.mFormatID = AudioFormatCode::mpeg4AAC; },
        [](auto& d) { d.mFormatFlags ^= 1; },     [](auto& d) { d.mBytesPerPacket += 1; },
        [](auto& d) { d.mFramesPerPacket += 1; }, [](auto& d) { d.mBytesPerFrame += 1; },
        [](auto& d) { d.mChannelsPerFrame += 1; }, [](auto& d) { d.mBitsPerChannel += 1; },
    };
    for (const auto& change : changes) {
        // A fresh copy each time keeps the changes from adding up, so one field alone must make
        // the difference.
        AudioStreamBasicDescription other = base;
        change(other);
        EXPECT_FALSE(other == base) << other.description().toStdString();
    }
}

TEST(AudioStreamBasicDescription, StoredFormReadsBackAsTheSameDescription)
{
    // Rates whose shortest decimal text is long, tiny or huge.
    const double rates[] = {44100.0, 44100.5, 1e5 / 3.0, 0.1, 5e-324, std::numeric_limits<double>::max(), -0.0};
    for (const double rate : rates) {
        AudioStreamBasicDescription description = stereo16();
        // Set directly, since stereo16() would cut the fraction and cannot take the huge rates
        // through its int.
        description.mSampleRate = rate;
        description.mReserved = 5;
        const AudioStreamBasicDescription read = storedAndRead(description);
        EXPECT_EQ(read, description) << rate;
        EXPECT_EQ(read.mSampleRate, rate) << "not the same double";
        // The reserved field is not stored, so the 5 set above comes back as 0, and the equality
        // check still holds because it ignores that field.
        EXPECT_EQ(read.mReserved, 0u);
    }

    const QJsonObject stored = stereo16().codable().toJson().toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and not in field
    // order.
    EXPECT_EQ(stored.keys(), (QStringList{"bitsPerChannel", "bytesPerFrame", "bytesPerPacket", "channelsPerFrame",
                                          "formatFlags", "formatID", "framesPerPacket", "sampleRate"}));
    EXPECT_EQ(stored.value("formatID").toString(), QStringLiteral("lpcm"));
    EXPECT_EQ(stored.value("bitsPerChannel").toInteger(), 16);
}

TEST(AudioStreamBasicDescription, StoredFormatCodesThatAreNotFourCharactersReadAsTheirRules)
{
    AudioStreamBasicDescription unknown = stereo16();
    // The first byte is 0xFF, so the code is stored as UNKN and the original number is lost.
    unknown.mFormatID = 0xFF000001;
    EXPECT_EQ(storedAndRead(unknown).mFormatID, 0x554E4B4Eu) << "UNKN reads back as the code of its letters";

    QJsonObject stored = stereo16().codable().toJson().toObject();
    // Three characters are read as code 0 and not refused: a text of the wrong length is no
    // decoding error, unlike a missing key.
    stored.insert("formatID", "pcm");
    EXPECT_EQ(AudioStreamBasicDescription::CodableRep::fromJson(stored).value().mFormatID, 0u);
}

TEST(AudioStreamBasicDescription, StoredFormMissingAKeyOrOutOfRangeIsRefused)
{
    const QJsonObject complete = stereo16().codable().toJson().toObject();
    for (const QString& key : complete.keys()) {
        QJsonObject missing = complete;
        missing.remove(key);
        EXPECT_THROW(AudioStreamBasicDescription::CodableRep::fromJson(missing), JsonDecodingError) << key.toStdString();
    }
    // One below the range of an unsigned 32-bit number, one above its largest value (4294967296 is
    // 2 to the 32nd), a fraction, and a number written as text, which is not converted.
    const QJsonValue badValues[] = {-1, 4294967296.0, 1.5, QStringLiteral("16")};
    for (const QJsonValue& bad : badValues) {
        QJsonObject wrong = complete;
        wrong.insert("bitsPerChannel", bad);
        EXPECT_THROW(AudioStreamBasicDescription::CodableRep::fromJson(wrong), JsonDecodingError)
            << Json::toText(bad).toStdString();
    }
    // The largest 32-bit value must still pass, which pins the upper limit exactly between
    // 4294967295 and 4294967296.
    QJsonObject largest = complete;
    largest.insert("formatFlags", 4294967295.0);
    EXPECT_EQ(AudioStreamBasicDescription::CodableRep::fromJson(largest).formatFlags, 4294967295u);
}

// These values are also what a stored configuration is compared with when nothing was changed, so
// altering a default changes what a new user records with.
TEST(VelkAudioDeviceConfig, StartsWithTheDefaultRecordingFormat)
{
    const VelkAudioDeviceConfig config;
    EXPECT_EQ(config.selectedDeviceName, QString());
    EXPECT_EQ(config.formatIndex, 0);
    EXPECT_EQ(config.outputFormat.formatID, VelkFormatID::m4a);
    EXPECT_EQ(config.outputFormat.codecID, VelkCodecID::aac_at);
    EXPECT_EQ(config.outputFormat.sampleRate, 0);
    EXPECT_EQ(config.outputFormat.channelLayout, VelkChannelLayout::auto_);
    EXPECT_EQ(config.outputFormat.mode, VelkBitrateMode::CBR);
    EXPECT_EQ(config.outputFormat.bitrate, 320000);
}

TEST(VelkAudioDeviceConfig, IsStoredUnderItsOwnKeysAndReadsBackEqual)
{
    VelkAudioDeviceConfig config;
    // Characters outside ASCII check that the name survives being turned into text and back.
    config.selectedDeviceName = QStringLiteral("Micro « Studio » 2");
    config.formatIndex = 3;
    config.outputFormat.formatID = VelkFormatID::wav;
    config.outputFormat.codecID = VelkCodecID::pcm_s16le;
    config.outputFormat.mode = VelkBitrateMode::VBR;
    config.outputFormat.bitrate = 192000;

    const QJsonObject stored = config.toJson().toObject();
    // The stored keys differ from the member names: formatIndex goes under audioFmt,
    // selectedDeviceName under inputDeviceName and outputFormat under recorderParam. Renaming a
    // key would make settings already stored unreadable, as a missing key is refused.
    EXPECT_EQ(stored.keys(), (QStringList{"audioFmt", "inputDeviceName", "recorderParam"}));
    EXPECT_EQ(stored.value("inputDeviceName").toString(), config.selectedDeviceName);
    EXPECT_EQ(stored.value("audioFmt").toInteger(), 3);
    EXPECT_EQ(stored.value("recorderParam"), config.outputFormat.toJson());

    EXPECT_EQ(VelkAudioDeviceConfig::fromJson(Json::fromText(Json::toText(stored))), config);

    // Unknown keys are skipped, so an object with more in it still reads as the same
    // configuration.
    QJsonObject extra = stored;
    extra.insert("note", "ignored");
    EXPECT_EQ(VelkAudioDeviceConfig::fromJson(extra), config);

    // The difference lies inside the nested output format, so equality has to look into it.
    VelkAudioDeviceConfig other = config;
    other.outputFormat.bitrate = 128000;
    EXPECT_FALSE(other == config);
}

TEST(VelkAudioDeviceConfig, ObjectsWithoutItsKeysAreRefused)
{
    const QJsonObject stored = VelkAudioDeviceConfig().toJson().toObject();
    // The values are of the right kind but stand under the member names, which are not accepted in
    // place of the stored keys.
    const QJsonObject byFieldNames{
        {"selectedDeviceName", "Mic"},
        {"formatIndex", 0},
        {"outputFormat", VelkAudioDeviceConfig::defaultOutputFormat().toJson()},
    };
    EXPECT_THROW(VelkAudioDeviceConfig::fromJson(byFieldNames), JsonDecodingError);
    for (const QString& key : stored.keys()) {
        QJsonObject missing = stored;
        missing.remove(key);
        EXPECT_THROW(VelkAudioDeviceConfig::fromJson(missing), JsonDecodingError) << key.toStdString();
    }
    QJsonObject wrongType = stored;
    // Text is not converted to a number, even when it holds one.
    wrongType.insert("audioFmt", "0");
    EXPECT_THROW(VelkAudioDeviceConfig::fromJson(wrongType), JsonDecodingError);
}

} // namespace
