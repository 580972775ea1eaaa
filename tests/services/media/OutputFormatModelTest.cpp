/*
 * Pins the tables behind the choice of an output format: containers, encoders, channel layouts,
 * bitrate modes and quality levels, and the JSON form of a whole format. The raw values are the
 * texts that get stored, so a changed one would make formats saved earlier fail to decode. Two
 * helpers turn lists of these types into lists of strings, so that one comparison checks both
 * content and order. Most tests walk a table of expected values, and the decoding tests start from
 * the default object and alter one part of it at a time.
 */
#include "core/JsonCoding.h"
#include "services/media/AudioQuality.h"
#include "services/media/VelkMediaFormat.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSet>

#include <ostream>

namespace {

// Takes the type explicitly, as in rawValues<VelkCodecID>(), and walks its allCases(); it has no
// argument from which the type could be deduced.
template <typename E>
QStringList rawValues()
{
    QStringList raws;
    for (const E& value : E::allCases())
        raws << value.rawValue();
    return raws;
}

// The overload for a given list, such as the codecs of one container, deduces the type from its
// argument.
template <typename E>
QStringList rawValues(const QList<E>& values)
{
    QStringList raws;
    for (const E& value : values)
        raws << value.rawValue();
    return raws;
}

VelkMediaFormat decodeText(const char* json)
{
    // Starts from text, so the JSON parser is part of what is tested.
    return VelkMediaFormat::fromJson(Json::fromText(QByteArray(json)));
}

QJsonObject defaultObject()
{
    // Gives each caller its own complete object, which it can change without affecting the next
    // case.
    return VelkMediaFormat().toJson().toObject();
}

// ---------------------------------------------------------------- enumerations

TEST(MediaEnumerations, RawValuesInOrder)
{
    // Order counts here, so adding, removing or moving a case in one of these types means updating
    // its list.
    EXPECT_EQ(rawValues<VelkFormatID>(),
              (QStringList{"aiff", "mp2", "mp3", "m4a", "flac", "wav", "oga", "mka", "opus"}));
    EXPECT_EQ(rawValues<VelkCodecID>(),
              (QStringList{"libmp3lame", "pcm_s16be", "pcm_s16le", "pcm_f32le", "pcm_s32le", "mp2", "aac_at",
                           "alac_at", "flac", "libopus", "ac3", "eac3", "libvorbis"}));
    EXPECT_EQ(rawValues<VelkChannelLayout>(),
              (QStringList{"Auto", "Mono", "Stereo", "3.0", "2.1", "5.1(side)", "7.1(wide)"}));
    EXPECT_EQ(rawValues<VelkBitrateMode>(), (QStringList{"Constant bit rate", "Variable bit rate"}));
}

TEST(MediaEnumerations, FromRawValueIsExactAndEveryRawValueRoundTrips)
{
    // The enumerator is flac_f but its stored text is "flac"; the two must not be mixed up when
    // either is renamed.
    EXPECT_EQ(VelkFormatID::fromRawValue("flac"), VelkFormatID(VelkFormatID::flac_f));
    EXPECT_EQ(VelkFormatID::fromRawValue("opus"), VelkFormatID(VelkFormatID::opus_f));
    EXPECT_EQ(VelkChannelLayout::fromRawValue("2.1"), VelkChannelLayout(VelkChannelLayout::stereo_lfe));
    EXPECT_EQ(VelkChannelLayout::fromRawValue("3.0"), VelkChannelLayout(VelkChannelLayout::stereo_3_0));

    // Matching is exact: other casing, the enumerator's own name, a leading blank and empty text
    // all give no value instead of a near match.
    const char* unknown[] = {"Flac", "FLAC", "flac_f", "opus_f", "MP3", " mp3", ""};
    for (const char* text : unknown)
        EXPECT_FALSE(VelkFormatID::fromRawValue(text).has_value()) << text;
    EXPECT_FALSE(VelkCodecID::fromRawValue("aac").has_value());
    EXPECT_FALSE(VelkChannelLayout::fromRawValue("auto").has_value());
    EXPECT_FALSE(VelkBitrateMode::fromRawValue("VBR").has_value());

    for (const VelkCodecID& codec : VelkCodecID::allCases()) {
        EXPECT_EQ(VelkCodecID::fromJson(codec.toJson()), codec);
        // The hash is that of the raw text, so code that hashes the text itself gets the same
        // number.
        EXPECT_EQ(qHash(codec), qHash(codec.rawValue()));
    }
    for (const VelkChannelLayout& layout : VelkChannelLayout::allCases())
        EXPECT_EQ(VelkChannelLayout::fromJson(layout.toJson()), layout);
}

TEST(MediaEnumerations, ContainerTable)
{
    // The codecs are compared as an ordered list, so swapping two of them fails just as leaving
    // one out does.
    struct Case { VelkFormatID format; const char* extension; const char* description; QStringList codecs; };
    const Case cases[] = {
        {VelkFormatID::aiff, "aiff", "Audio IFF", {"pcm_s16be"}},
        {VelkFormatID::mp2, "mp2", "MP2 Audio", {"mp2"}},
        {VelkFormatID::mp3, "mp3", "MP3 Audio", {"libmp3lame"}},
        {VelkFormatID::m4a, "m4a", "MP4 Audio", {"aac_at", "alac_at"}},
        {VelkFormatID::flac_f, "flac", "FLAC Audio", {"flac"}},
        // WAVE holds little-endian samples only.
        {VelkFormatID::wav, "wav", "Waveform Audio", {"pcm_s16le", "pcm_s32le", "pcm_f32le"}},
        {VelkFormatID::oga, "oga", "Ogg Audio", {"libvorbis", "libopus", "flac"}},
        {VelkFormatID::mka, "mka", "Matroska Audio",
         {"aac_at", "libmp3lame", "ac3", "eac3", "libvorbis", "flac", "pcm_s16le", "alac_at", "libopus"}},
        {VelkFormatID::opus_f, "opus", "Ogg Opus", {"libopus"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format.fileExtension(), QString::fromLatin1(c.extension));
        EXPECT_EQ(c.format.description(), QString::fromLatin1(c.description));
        EXPECT_EQ(rawValues(c.format.supportedCodecs()), c.codecs) << c.extension;
    }
}

TEST(MediaEnumerations, EncoderTable)
{
    using C = VelkCodecID;
    // A bit depth of 0 means that the encoder has no fixed one. That includes flac and alac_at,
    // which are lossless all the same, so losslessness cannot be inferred from the depth.
    struct Case { C codec; const char* description; bool lossless; int bitDepth; int cost; };
    const Case cases[] = {
        {C::libmp3lame, "MPEG audio layer 3 (lame)", false, 0, 60},
        {C::pcm_s16be, "PCM signed 16-bit big-endian", true, 16, 90},
        {C::pcm_s16le, "PCM signed 16-bit little-endian", true, 16, 90},
        {C::pcm_f32le, "PCM 32-bit floating point little-endian", true, 32, 90},
        {C::pcm_s32le, "PCM signed 32-bit little-endian", true, 32, 90},
        {C::mp2, "MPEG audio layer 2", false, 0, 40},
        {C::aac_at, "Advanced Audio Coding (Apple)", false, 0, 65},
        {C::alac_at, "Apple Lossless Audio Codec (Apple)", true, 0, 100},
        {C::flac, "Free Lossless Audio Codec", true, 0, 100},
        {C::libopus, "Opus (libopus)", false, 0, 50},
        {C::ac3, "ATSC A/52A (AC-3)", false, 0, 100},
        {C::eac3, "ATSC A/52 E-AC-3", false, 0, 100},
        {C::libvorbis, "Vorbis (libvorbis)", false, 0, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec.rawValue().toStdString());
        EXPECT_EQ(c.codec.description(), QString::fromLatin1(c.description));
        EXPECT_EQ(c.codec.isLossless(), c.lossless);
        EXPECT_EQ(c.codec.bitDepth(), c.bitDepth);
        EXPECT_EQ(c.codec.encodingCost(), c.cost);
        // These three flags are each true for a single encoder, so the comparison replaces a
        // column in the table.
        EXPECT_EQ(c.codec.isBigEndian(), c.codec == C::pcm_s16be);
        EXPECT_EQ(c.codec.isFloat(), c.codec == C::pcm_f32le);
        EXPECT_EQ(c.codec.targetQualityVBR(), c.codec == C::libopus);
        // Lossless encoders offer neither bitrates nor modes.
        EXPECT_EQ(c.codec.supportedBitrates().isEmpty(), c.lossless);
        EXPECT_EQ(c.codec.supportedModes().isEmpty(), c.lossless);
        // Zero stands for the source's rate and comes first, as the automatic layout does among
        // the layouts.
        EXPECT_EQ(c.codec.supportedSampleRates().first(), 0);
        EXPECT_EQ(c.codec.supportedChannelLayouts().first(), VelkChannelLayout::auto_);
    }
}

TEST(MediaEnumerations, ChannelLayoutTable)
{
    using L = VelkChannelLayout;
    // The low 16 bits of each tag equal the channel count: 6619138 is 101 * 65536 + 2, and 8126470
    // is 124 * 65536 + 6. A tag does not identify one layout, since 3.0 and 2.1 share 7471107, and
    // the automatic layout shares the tag of stereo.
    struct Case { L layout; const char* name; int channels; quint32 tag; };
    const Case cases[] = {
        {L::auto_, "stereo", 2, 6619138},   {L::mono, "mono", 1, 6553601},
        {L::stereo, "stereo", 2, 6619138},  {L::stereo_3_0, "3.0", 3, 7471107},
        {L::stereo_lfe, "2.1", 3, 7471107}, {L::surround_5_1, "5.1(side)", 6, 8126470},
        {L::surround_7_1, "7.1(wide)", 8, 8388616},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.layout.layoutName(), QString::fromLatin1(c.name)) << c.name;
        EXPECT_EQ(c.layout.channelCount(), c.channels) << c.name;
        EXPECT_EQ(c.layout.avChannelLayoutTag(), c.tag) << c.name;
    }
}

// Lengths, first and last entries of every offered list: enough to catch a
// dropped, doubled or swapped entry without copying the tables.
TEST(MediaEnumerations, EncoderListsSpotCheck)
{
    using C = VelkCodecID;
    // The number of rates includes the leading zero, which is why the second rate, the first real
    // one, is checked. For encoders without bitrates the first and last bitrate are placeholders
    // that are not compared.
    struct Case {
        C codec;
        qsizetype rates; qint64 secondRate; qint64 lastRate;
        qsizetype layouts; VelkChannelLayout lastLayout;
        qsizetype bitrates; qint64 firstBitrate; qint64 lastBitrate;
        qsizetype modes;
    };
    using L = VelkChannelLayout;
    const Case cases[] = {
        // No 288 kbit/s for MP3 nor 352 and 288 for MP2: the MPEG sets have
        // neither.
        {C::libmp3lame, 10, 44100, 8000, 3, L::stereo, 9, 320000, 32000, 2},
        {C::pcm_s16be, 12, 44100, 8000, 6, L::surround_7_1, 0, 0, 0, 0},
        {C::pcm_s16le, 12, 44100, 8000, 6, L::surround_7_1, 0, 0, 0, 0},
        {C::pcm_f32le, 12, 44100, 8000, 6, L::surround_7_1, 0, 0, 0, 0},
        {C::pcm_s32le, 12, 44100, 8000, 6, L::surround_7_1, 0, 0, 0, 0},
        {C::mp2, 7, 44100, 16000, 3, L::stereo, 8, 384000, 96000, 1},
        {C::aac_at, 10, 44100, 8000, 6, L::surround_7_1, 6, 256000, 64000, 2},
        {C::alac_at, 12, 44100, 8000, 5, L::surround_7_1, 0, 0, 0, 0},
        {C::flac, 12, 44100, 8000, 5, L::surround_7_1, 0, 0, 0, 0},
        {C::libopus, 6, 48000, 8000, 3, L::stereo, 12, 384000, 32000, 2},
        {C::ac3, 4, 44100, 32000, 5, L::surround_5_1, 19, 32000, 640000, 1},
        {C::eac3, 4, 44100, 32000, 5, L::surround_5_1, 19, 32000, 640000, 1},
        {C::libvorbis, 10, 44100, 8000, 4, L::stereo_3_0, 8, 320000, 96000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec.rawValue().toStdString());
        const QList<qint64>& rates = c.codec.supportedSampleRates();
        // The length has to be asserted before the indexed access below, which would run past the
        // end of a shorter list. A failure ends the whole test, so the rows after it are not
        // tried.
        ASSERT_EQ(rates.size(), c.rates);
        EXPECT_EQ(rates.at(1), c.secondRate);
        EXPECT_EQ(rates.last(), c.lastRate);
        // A set drops repeated values, so it is smaller than the list as soon as one rate occurs
        // twice.
        EXPECT_EQ(QSet<qint64>(rates.begin(), rates.end()).size(), rates.size()) << "duplicate rate";

        const QList<VelkChannelLayout>& layouts = c.codec.supportedChannelLayouts();
        ASSERT_EQ(layouts.size(), c.layouts);
        EXPECT_EQ(layouts.last(), c.lastLayout);

        const QList<qint64>& bitrates = c.codec.supportedBitrates();
        ASSERT_EQ(bitrates.size(), c.bitrates);
        // Lossless encoders have an empty list here, and first() and last() must not be called on
        // that.
        if (!bitrates.isEmpty()) {
            EXPECT_EQ(bitrates.first(), c.firstBitrate);
            EXPECT_EQ(bitrates.last(), c.lastBitrate);
        }
        // Only the Dolby list runs upwards; every list is strictly monotonic.
        const bool ascending = c.codec == C::ac3 || c.codec == C::eac3;
        for (qsizetype i = 1; i < bitrates.size(); ++i)
            EXPECT_EQ(bitrates.at(i) > bitrates.at(i - 1), ascending) << "at " << i;

        const QList<VelkBitrateMode>& modes = c.codec.supportedModes();
        ASSERT_EQ(modes.size(), c.modes);
        if (!modes.isEmpty()) {
            // Together with the length this settles the encoders with a single mode, such as mp2:
            // they offer constant bit rate only.
            EXPECT_EQ(modes.first(), VelkBitrateMode::CBR);
        }
    }
}

TEST(MediaEnumerations, ListsThatDifferOnlyInOrder)
{
    using C = VelkCodecID;
    // PCM and FLAC offer the same twelve rates but swap 24000 with 22050 and 12000 with 11025.
    // Length, second and last entry are equal, so the spot check above cannot tell the two apart.
    EXPECT_EQ(C(C::pcm_s16le).supportedSampleRates(),
              (QList<qint64>{0, 44100, 48000, 96000, 88200, 32000, 24000, 22050, 16000, 12000, 11025, 8000}));
    EXPECT_EQ(C(C::flac).supportedSampleRates(),
              (QList<qint64>{0, 44100, 48000, 96000, 88200, 32000, 22050, 24000, 16000, 11025, 12000, 8000}));
    // This is the FLAC order without 96000 and 88200.
    EXPECT_EQ(C(C::libmp3lame).supportedSampleRates(),
              (QList<qint64>{0, 44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000}));
    EXPECT_EQ(C(C::mp2).supportedSampleRates(), (QList<qint64>{0, 44100, 48000, 32000, 24000, 22050, 16000}));
    // AAC and PCM both have six layouts ending in 7.1(wide); only the fourth differs, 3.0 here and
    // 2.1 for PCM.
    EXPECT_EQ(rawValues(C(C::aac_at).supportedChannelLayouts()),
              (QStringList{"Auto", "Mono", "Stereo", "3.0", "5.1(side)", "7.1(wide)"}));
    // ffmpeg's ALAC encoder refuses 2.1 and 5.1(side); FLAC and Vorbis have
    // no 2.1 and would carry its low-frequency channel as a centre one.
    EXPECT_EQ(rawValues(C(C::libvorbis).supportedChannelLayouts()), (QStringList{"Auto", "Mono", "Stereo", "3.0"}));
    EXPECT_EQ(rawValues(C(C::alac_at).supportedChannelLayouts()),
              (QStringList{"Auto", "Mono", "Stereo", "3.0", "7.1(wide)"}));
    // As long as the ALAC list and with the same end, but with 5.1(side) where that one has 3.0.
    EXPECT_EQ(rawValues(C(C::flac).supportedChannelLayouts()),
              (QStringList{"Auto", "Mono", "Stereo", "5.1(side)", "7.1(wide)"}));
    EXPECT_EQ(rawValues(C(C::pcm_s16le).supportedChannelLayouts()),
              (QStringList{"Auto", "Mono", "Stereo", "2.1", "5.1(side)", "7.1(wide)"}));
    EXPECT_EQ(C(C::ac3).supportedBitrates(),
              (QList<qint64>{32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000,
                             224000, 256000, 320000, 384000, 448000, 512000, 576000, 640000}));
    // The steps are uneven: nothing is offered between 128000 and 64000.
    EXPECT_EQ(C(C::aac_at).supportedBitrates(), (QList<qint64>{256000, 224000, 192000, 160000, 128000, 64000}));
}

// ------------------------------------------------------------- quality levels

TEST(AudioQuality, LevelsAndNames)
{
    // Levels run from the highest down, and their numbers are part of what is pinned.
    QList<int> raws;
    QStringList names;
    for (const AudioQuality& level : AudioQuality::allCases()) {
        raws << level.rawValue();
        names << level.stringValue();
    }
    EXPECT_EQ(raws, (QList<int>{127, 96, 64, 32, 0}));
    EXPECT_EQ(names, (QStringList{"Max", "High", "Medium", "Low", "Min"}));
    // A level can be built from any number. One without a name is not moved to its neighbour, so
    // 50 becomes neither Low (32) nor Medium (64).
    EXPECT_EQ(AudioQuality(50).stringValue(), QStringLiteral("Unknown"));
    EXPECT_EQ(AudioQuality(-1).stringValue(), QStringLiteral("Unknown"));
    EXPECT_EQ(AudioQuality(96), AudioQuality::high);
}

TEST(AudioQuality, BitrateForEachLevel)
{
    using C = VelkCodecID;
    // Columns: min, low, medium, high, max, 50 (no named level).
    const QList<AudioQuality> levels{AudioQuality::min,  AudioQuality::low, AudioQuality::medium,
                                     AudioQuality::high, AudioQuality::max, AudioQuality(50)};
    struct Case { C codec; QList<qint64> bitrates; };
    // Parentheses matter: they make six entries of 128000, while braces would make the two entries
    // 6 and 128000.
    const QList<qint64> flat(6, 128000);
    // A level's bitrate need not be one that the encoder offers: aac_at gives 320000 for max,
    // though its list begins at 256000, and flac gives 128000 though it offers none. The unnamed
    // level 50 gives 128000 for each encoder but alac_at.
    const QList<Case> cases{
        {C::libmp3lame, {64000, 128000, 192000, 256000, 320000, 128000}},
        {C::aac_at, {32000, 64000, 128000, 192000, 320000, 128000}},
        {C::alac_at, {0, 0, 0, 0, 0, 0}},
        {C::pcm_s16be, flat}, {C::pcm_s16le, flat}, {C::pcm_f32le, flat}, {C::pcm_s32le, flat},
        {C::mp2, flat},       {C::flac, flat},      {C::ac3, flat},       {C::eac3, flat},
        // Each level its own, high keeping the 128 kbit/s of old.
        {C::libopus, {32000, 64000, 96000, 128000, 256000, 128000}},
        {C::libvorbis, {64000, 96000, 112000, 128000, 320000, 128000}},
    };
    // Forces a row for each encoder, so a new one cannot be added without deciding its bitrates.
    ASSERT_EQ(cases.size(), C::allCases().size());
    for (const Case& c : cases) {
        for (qsizetype i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(c.codec.bitrate(levels[i]), c.bitrates[i])
                << c.codec.rawValue().toStdString() << " level " << levels[i].rawValue();

            VelkMediaFormat format;
            // The encoder has to be set before the level, because setQuality() looks up the
            // bitrate for the current encoder.
            format.codecID = c.codec;
            // Differs from the default mode, so a reset to constant bit rate would show.
            format.mode = VelkBitrateMode::VBR;
            format.setQuality(levels[i]);
            EXPECT_EQ(format.bitrate, c.bitrates[i]);
            EXPECT_EQ(format.mode, VelkBitrateMode::VBR) << "the level sets the bitrate only";
            // The getter reads high after each of the six levels, even after min; the chosen level
            // shows in the bitrate only.
            EXPECT_EQ(format.quality(), AudioQuality::high);
        }
    }
}

// --------------------------------------------------------------- output format

TEST(VelkMediaFormat, DefaultFormatAndItsStoredForm)
{
    const VelkMediaFormat format;
    // The text leaves out the bitrate, so two formats that differ only in that are described
    // alike.
    EXPECT_EQ(format.description(), QStringLiteral("MP3 Audio, MPEG audio layer 3 (lame), 0 Hz, Auto, Constant bit rate"));
    EXPECT_EQ(format.quality(), AudioQuality::high);
    // The rate is stored as 0, without being resolved to a number of hertz.
    const QJsonObject expected{{"formatID", "mp3"},      {"codecID", "libmp3lame"}, {"sampleRate", 0},
                               {"channelLayout", "Auto"}, {"mode", "Constant bit rate"}, {"bitrate", 320000}};
    EXPECT_EQ(format.toJson().toObject(), expected);
    EXPECT_EQ(VelkMediaFormat::fromJson(format.toJson()), format);
}

TEST(VelkMediaFormat, AnyCombinationRoundTrips)
{
    VelkMediaFormat format;
    // Encoding and decoding do not check whether the parts fit together; a bitrate of 999, which
    // is not in the encoder's list, also has to survive.
    format.formatID = VelkFormatID::wav;        // a container that does not take...
    format.codecID = VelkCodecID::libmp3lame;   // ...this encoder
    format.sampleRate = 96000;
    format.channelLayout = VelkChannelLayout::surround_7_1;
    format.mode = VelkBitrateMode::VBR;
    format.bitrate = 999;
    // Goes through text and back, so number formatting and parsing are covered as well as the
    // conversion to JSON values.
    const VelkMediaFormat back = VelkMediaFormat::fromJson(Json::fromText(Json::toText(format.toJson())));
    EXPECT_EQ(back, format);
    // Equal formats must hash equally, or a lookup in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(back), qHash(format));
    EXPECT_EQ(back.description(),
              QStringLiteral("Waveform Audio, MPEG audio layer 3 (lame), 96000 Hz, 7.1(wide), Variable bit rate"));

    // The encoder stays at its default here, so most of these pairs differ from the default object
    // in the container alone.
    for (const VelkFormatID& id : VelkFormatID::allCases()) {
        VelkMediaFormat other;
        other.formatID = id;
        EXPECT_EQ(VelkMediaFormat::fromJson(other.toJson()).formatID, id);
    }
    EXPECT_EQ(VelkFormatID(VelkFormatID::flac_f).toJson(), QJsonValue("flac"));
}

TEST(VelkMediaFormat, EqualityCoversEveryField)
{
    // The copy is reset to the base before each change, so every comparison rests on a single
    // field. A field added to the format needs its own step here.
    const VelkMediaFormat base;
    VelkMediaFormat changed = base;
    changed.bitrate = 256000;
    EXPECT_NE(changed, base);
    changed = base;
    changed.sampleRate = 44100;
    EXPECT_NE(changed, base);
    changed = base;
    changed.channelLayout = VelkChannelLayout::stereo;
    EXPECT_NE(changed, base);
    changed = base;
    changed.mode = VelkBitrateMode::VBR;
    EXPECT_NE(changed, base);
    changed = base;
    changed.formatID = VelkFormatID::mka;
    EXPECT_NE(changed, base);
    changed = base;
    changed.codecID = VelkCodecID::libvorbis;
    EXPECT_NE(changed, base);
}

TEST(VelkMediaFormat, DecodingFillsInAZeroBitrateOnly)
{
    // A stored zero becomes the first bitrate of the encoder's list: 256000 for aac_at, but 32000
    // for ac3, whose list runs upwards. Encoders without bitrates keep the zero. Other values stay
    // as stored, even 999 and -1.
    struct Case { const char* codec; qint64 stored; qint64 expected; };
    const Case cases[] = {
        {"aac_at", 0, 256000},   {"libmp3lame", 0, 320000}, {"mp2", 0, 384000},  {"libopus", 0, 384000},
        {"ac3", 0, 32000},       {"eac3", 0, 32000},        {"libvorbis", 0, 320000},
        {"flac", 0, 0},          {"alac_at", 0, 0},         {"pcm_f32le", 0, 0},
        {"libmp3lame", 999, 999}, {"flac", 128000, 128000}, {"ac3", -1, -1},
    };
    for (const Case& c : cases) {
        QJsonObject object = defaultObject();
        object.insert("codecID", c.codec);
        object.insert("bitrate", c.stored);
        // Zero is already the first entry of each rate list, so filling in the first rate would
        // give the same result.
        object.insert("sampleRate", 0);
        const VelkMediaFormat format = VelkMediaFormat::fromJson(object);
        EXPECT_EQ(format.bitrate, c.expected) << c.codec << " " << c.stored;
        EXPECT_EQ(format.sampleRate, 0) << "every rate list begins with the source's rate";
    }
    // Nothing else is corrected: an unoffered rate and layout stay.
    const VelkMediaFormat odd = decodeText(R"j({"formatID":"opus","codecID":"libopus","sampleRate":44100,)j"
                                           R"j("channelLayout":"7.1(wide)","mode":"Variable bit rate","bitrate":1})j");
    // The literals above need the delimiter j, because the text 7.1(wide) is followed by a quote
    // and would end a plain raw string there.
    EXPECT_EQ(odd.sampleRate, 44100);
    EXPECT_EQ(odd.channelLayout, VelkChannelLayout::surround_7_1);
    EXPECT_EQ(odd.bitrate, 1);
}

TEST(VelkMediaFormat, MalformedValuesFailToDecode)
{
    struct Case { const char* key; QJsonValue value; };
    // The rows cover wrong casing, enumerator names in place of raw values, wrong JSON types, a
    // number given as text, a rate with a fraction, and 1e30, which is beyond the range of a
    // 64-bit integer. Each has to throw; falling back to a default would silently change a saved
    // format.
    const Case replaced[] = {
        {"formatID", "Flac"},          {"formatID", "FLAC"},       {"formatID", "flac_f"},
        {"codecID", "aac"},            {"codecID", "LIBMP3LAME"},  {"channelLayout", "auto"},
        {"channelLayout", "stereo"},   {"mode", "VBR"},            {"mode", "CBR"},
        {"formatID", 3},               {"codecID", QJsonValue::Null}, {"sampleRate", "44100"},
        {"sampleRate", 44100.5},       {"bitrate", true},          {"bitrate", 1e30},
        {"mode", QJsonObject()},
    };
    for (const Case& c : replaced) {
        QJsonObject object = defaultObject();
        // The key is already present, so insert() replaces its value and leaves the other five
        // valid.
        object.insert(QLatin1String(c.key), c.value);
        EXPECT_THROW(VelkMediaFormat::fromJson(object), JsonDecodingError) << c.key << " " << Json::toText(c.value).constData();
    }
    // Taking the keys from the default object means that a field added later is covered too. No
    // field is optional, not even the bitrate, for which a stored zero would be filled in.
    for (const QString& key : defaultObject().keys()) {
        QJsonObject object = defaultObject();
        object.remove(key);
        EXPECT_THROW(VelkMediaFormat::fromJson(object), JsonDecodingError) << "without " << key.toStdString();
    }
    // A valid container name alone is not a format; the top level has to be an object.
    EXPECT_THROW(VelkMediaFormat::fromJson(QJsonValue("mp3")), JsonDecodingError);
}

} // namespace
