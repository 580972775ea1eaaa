/*
 * Saves values under a key in the shared settings store and checks what comes back, the exact
 * bytes kept, and what a failure leaves behind: no value, one printed line and unchanged bytes.
 * The fixture's tests share one store and one key, so the key is removed after each test. Damage
 * is staged by writing raw bytes straight into the store, because save would not produce them.
 * Sealed saves put the same JSON text through VelkEncryption, with a key derived from a pass
 * phrase held in that same store. The last tests call VelkEncryption directly, with stores and
 * keys of their own.
 */
#include "core/VelkEncryption.h"
#include "core/VelkPersistence.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

using halyard::test::settingsStore;
using halyard::test::StdoutCapture;

// Sample value with a string, a number and a boolean, so a round trip passes through a different
// Json reader for each field. The defaulted comparison covers all three fields, which lets tests
// compare whole values.
struct Cue
{
    // The name that failure lines show: load(Cue) for one value and load(Array<Cue>) for a list of
    // them.
    static constexpr const char* typeName = "Cue";

    QString title;
    double start = 0;
    bool muted = false;

    QJsonValue toJson() const
    {
        return QJsonObject{{"title", title}, {"start", start}, {"muted", muted}};
    }
    static Cue fromJson(const QJsonValue& json)
    {
        const QJsonObject object = Json::asObject(json);
        return Cue{Json::requireString(object, "title"), Json::requireDouble(object, "start"),
                   Json::requireBool(object, "muted")};
    }
    bool operator==(const Cue&) const = default;
};

// The accented letter takes two bytes in UTF-8, so a wrong text encoding would show in the byte
// comparison below. 1.25 has an exact binary form, so it can be compared without a tolerance.
const Cue intro{QStringLiteral("Intro \u00e9"), 1.25, true};

class VelkPersistenceTest : public ::testing::Test
{
protected:
    // The store outlives the test; a value left here would break the tests that need the key to be
    // absent.
    void TearDown() override { settingsStore().remove(key); }

    // Gives empty bytes both for a missing key and for an empty value, so a test about absence has
    // to ask the store with contains().
    QByteArray stored() const { return settingsStore().data(key).value_or(QByteArray()); }

    const QString key = QStringLiteral("persistence_test_value");
};

TEST_F(VelkPersistenceTest, SavedValuesLoadBackAsTheSameValue)
{
    EXPECT_TRUE(VelkPersistence::save(key, intro));
    EXPECT_EQ(VelkPersistence::load<Cue>(key), intro);

    EXPECT_TRUE(VelkPersistence::save(key, 42));
    EXPECT_EQ(VelkPersistence::load<int>(key), 42);

    EXPECT_TRUE(VelkPersistence::save(key, QStringLiteral("text")));
    EXPECT_EQ(VelkPersistence::load<QString>(key), QStringLiteral("text"));

    // The default Cue has an empty title, 0 and false. Its fields still have to be written out,
    // since fromJson asks for all three.
    EXPECT_TRUE(VelkPersistence::save(key, QList<Cue>{intro, Cue{}}));
    EXPECT_EQ(VelkPersistence::load<QList<Cue>>(key), (QList<Cue>{intro, Cue{}}));
}

TEST_F(VelkPersistenceTest, StoredPlainValueIsExactlyItsJsonText)
{
    VelkPersistence::save(key, intro);
    // The keys come out as muted, start, title although toJson lists title first, because
    // QJsonObject keeps its keys sorted. The literal is split around the accented letter because a
    // raw string would not interpret the \x escapes.
    EXPECT_EQ(stored(), QByteArray(R"({"muted":true,"start":1.25,"title":"Intro )" "\xc3\xa9" R"("})"));
    EXPECT_TRUE(QJsonDocument::fromJson(stored()).isObject());

    // Numbers and strings are stored bare, with no object or array around them: 7 becomes the
    // single byte "7".
    VelkPersistence::save(key, 7);
    EXPECT_EQ(stored(), "7");
    VelkPersistence::save(key, QStringLiteral("a \"quoted\" word"));
    EXPECT_EQ(stored(), R"("a \"quoted\" word")");
}

TEST_F(VelkPersistenceTest, LoadingAsAnotherTypePrintsTheLineAndKeepsTheValue)
{
    VelkPersistence::save(key, intro);
    const QByteArray before = stored();

    StdoutCapture capture;
    EXPECT_FALSE(VelkPersistence::load<int>(key));
    EXPECT_FALSE(VelkPersistence::load<QList<Cue>>(key));
    // Two failed loads print two lines that each end in a newline, so the split gives three parts,
    // the last one empty.
    const QStringList lines = capture.text().split('\n');

    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("VelkPersistence.load(Int) failed: The data couldn't be read")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("VelkPersistence.load(Array<Cue>) failed: The data couldn't be read"))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(stored(), before);
}

TEST_F(VelkPersistenceTest, DamagedBytesPrintTheLineWithTheParserDescription)
{
    // No bytes at all, an object cut off after its first colon, and bytes that are not valid
    // UTF-8. An empty stored value counts as damage here, unlike a key that was never saved.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("{\"title\":"), QByteArray("\xff\xfe")}) {
        settingsStore().setData(key, bytes);
        StdoutCapture capture;
        EXPECT_FALSE(VelkPersistence::load<Cue>(key));
        EXPECT_TRUE(capture.text().startsWith("VelkPersistence.load(Cue) failed: ")) << capture.text().toStdString();
    }
}

// Writes its number as it is, even when JSON cannot hold it.
struct GainSetting
{
    static constexpr const char* typeName = "GainSetting";
    double gain = 0;
    // The number sits one object deeper than the top level, so the check for numbers JSON cannot
    // hold has to look inside nested objects. Qt would otherwise write such a number as null, and
    // the save would seem to succeed.
    QJsonValue toJson() const { return QJsonObject{{"gain", QJsonObject{{"db", gain}}}}; }
    static GainSetting fromJson(const QJsonValue& json)
    {
        return GainSetting{Json::requireDouble(Json::requireObject(Json::asObject(json), "gain"), "db")};
    }
};

TEST_F(VelkPersistenceTest, ValueThatCannotBeWrittenAsJsonFailsAndKeepsTheEarlierValue)
{
    // The earlier value must exist first, so that each refused save has something it could wrongly
    // overwrite.
    ASSERT_TRUE(VelkPersistence::save(key, GainSetting{-3}));
    const QByteArray before = stored();

    for (double gain : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        StdoutCapture capture;
        EXPECT_FALSE(VelkPersistence::save(key, GainSetting{gain}));
        const QString text = capture.text();
        EXPECT_TRUE(text.startsWith("VelkPersistence.save(GainSetting) failed: The data couldn't be written"))
            << text.toStdString();
        EXPECT_EQ(text.count('\n'), 1);
        EXPECT_EQ(stored(), before);
    }
    EXPECT_EQ(VelkPersistence::load<GainSetting>(key).value().gain, -3);
}

TEST_F(VelkPersistenceTest, NeverSavedKeyGivesNothingSilently)
{
    // Absence is not an error: the plain and the sealed load both give nothing and print nothing.
    StdoutCapture capture;
    EXPECT_FALSE(VelkPersistence::load<Cue>(key));
    EXPECT_FALSE(VelkPersistence::load<Cue>(key, true));
    EXPECT_EQ(capture.text(), QString());
}

TEST_F(VelkPersistenceTest, DefaultIsMadeOnlyWhenNothingLoads)
{
    // Counts the factory's calls: 1 after the load that finds nothing, and still 1 after the load
    // that finds intro. A default built ahead of the lookup would make it 2.
    int made = 0;
    const auto factory = [&] {
        ++made;
        return Cue{QStringLiteral("default")};
    };
    EXPECT_EQ(VelkPersistence::load<Cue>(key, factory).title, QStringLiteral("default"));
    EXPECT_EQ(made, 1);

    VelkPersistence::save(key, intro);
    EXPECT_EQ(VelkPersistence::load<Cue>(key, factory), intro);
    EXPECT_EQ(made, 1);
}

TEST_F(VelkPersistenceTest, RemoveTakesTheKeyAway)
{
    VelkPersistence::save(key, intro);
    VelkPersistence::remove(key);
    EXPECT_FALSE(settingsStore().contains(key));
}

TEST_F(VelkPersistenceTest, SealedSavesDifferButBothOpen)
{
    ASSERT_TRUE(VelkPersistence::save(key, intro, true));
    const QByteArray first = stored();
    ASSERT_TRUE(VelkPersistence::save(key, intro, true));
    const QByteArray second = stored();

    // A sealed value is a 12-byte nonce, the ciphertext and a 16-byte tag, and the ciphertext is
    // as long as the JSON. Here the JSON takes 46 bytes, so the box takes 74. The two boxes differ
    // although key and text are the same, so the nonce cannot be a fixed one.
    const qsizetype jsonSize = Json::toText(intro.toJson()).size();
    EXPECT_EQ(first.size(), 12 + jsonSize + 16);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains("Intro"));

    for (const QByteArray& sealed : {first, second}) {
        // The second save replaced the first box, so each is put back before it is opened.
        settingsStore().setData(key, sealed);
        EXPECT_EQ(VelkPersistence::load<Cue>(key, true), intro);
    }
}

TEST_F(VelkPersistenceTest, DamagedOrForeignSealedBytesPrintTheLine)
{
    VelkPersistence::save(key, intro, true);
    const QByteArray sealed = stored();
    QByteArray flipped = sealed;
    // Byte 20 lies behind the 12-byte nonce and inside the ciphertext, which fills bytes 12 to 57.
    // One changed bit there has to make the tag check fail.
    flipped[20] = char(flipped[20] ^ 0x01);
    const QByteArray foreign = VelkEncryption::encrypt(Json::toText(intro.toJson()),
                                                       VelkEncryption::keyForPassphrase(QStringLiteral("another phrase")));

    // 27 bytes are one short of nonce plus tag, so the length alone rules them out. 28 bytes are
    // long enough, but the last 16 are ciphertext read as a tag. The foreign box is well formed
    // and fails on its key. The plain JSON is 46 bytes, long enough to be taken for a box.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"shortened to 27 bytes", sealed.left(27)},
        {"exactly nonce and tag of another box", sealed.left(28)},
        {"one bit flipped", flipped},
        {"sealed under another pass phrase", foreign},
        {"plain JSON", Json::toText(intro.toJson())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore().setData(key, c.bytes);
        StdoutCapture capture;
        EXPECT_FALSE(VelkPersistence::load<Cue>(key, true));
        const QString text = capture.text();
        EXPECT_TRUE(text.startsWith("VelkPersistence.load(Cue) failed: ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith('\n'));
        EXPECT_EQ(text.count('\n'), 1);
        EXPECT_EQ(stored(), c.bytes);
    }
}

TEST_F(VelkPersistenceTest, SealingUsesThePassPhraseKeptInTheStore)
{
    VelkPersistence::save(key, intro, true);
    // Read after the sealed save, which must have left a phrase in the store. Opening the stored
    // bytes with a key made from that phrase shows that the box holds the JSON text and nothing
    // more.
    const auto phrase = settingsStore().data(QString::fromLatin1(VelkEncryption::passphraseSettingKey));
    ASSERT_TRUE(phrase);
    EXPECT_EQ(VelkEncryption::sealingKey(), VelkEncryption::keyForPassphrase(QString::fromUtf8(*phrase)));
    EXPECT_EQ(VelkEncryption::decrypt(stored(), VelkEncryption::keyForPassphrase(QString::fromUtf8(*phrase))),
              Json::toText(intro.toJson()));
}

TEST(VelkEncryption, PassPhraseIsGeneratedOnceAndKept)
{
    InMemoryKeyValueStore store;
    const QString key = QString::fromLatin1(VelkEncryption::passphraseSettingKey);

    const QString generated = VelkEncryption::sealingPassphrase(store);
    EXPECT_EQ(store.data(key), generated.toUtf8());
    // The generated phrase is base64 text for 32 bytes. The key is still the hash of that text,
    // not the decoded bytes themselves.
    EXPECT_EQ(QByteArray::fromBase64(generated.toLatin1()).size(), 32);
    EXPECT_EQ(VelkEncryption::sealingPassphrase(store), generated);

    InMemoryKeyValueStore other;
    EXPECT_NE(VelkEncryption::sealingPassphrase(other), generated);

    InMemoryKeyValueStore configured;
    // A phrase already in the store is used as it stands, read as UTF-8, and not replaced by a
    // generated one.
    configured.setData(key, "chosen phrase \xc3\xa9");
    EXPECT_EQ(VelkEncryption::sealingPassphrase(configured), QStringLiteral("chosen phrase \u00e9"));
}

TEST(VelkEncryption, KeyIsTheSha256OfTheUtf8PassPhrase)
{
    // Pins the derivation to one plain SHA-256 of the text. Any change to it would leave values
    // sealed earlier impossible to open.
    EXPECT_EQ(VelkEncryption::keyForPassphrase(QStringLiteral("abc")).toHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(VelkEncryption, CombinedFormIsNonceCiphertextTag)
{
    // AES-256-GCM reference vector: zero key, zero nonce, 16 zero bytes.
    const QByteArray key(32, '\0');
    // The box is put together by hand, which fixes the order of its parts. A round trip alone
    // would also pass if encrypt and decrypt agreed on another order.
    const QByteArray combined = QByteArray(12, '\0')
                              + QByteArray::fromHex("cea7403d4d606b6e074ec5d3baf39d18")
                              + QByteArray::fromHex("d0d1c8a799996bf0265b98b5d48ab919");
    EXPECT_EQ(VelkEncryption::decrypt(combined, key), QByteArray(16, '\0'));

    const QByteArray sealed = VelkEncryption::encrypt(QByteArray(16, '\0'), key);
    // 12 + 16 + 16 bytes. Only the size and the round trip are checked, since encrypt takes no
    // nonce from its caller.
    ASSERT_EQ(sealed.size(), 44);
    EXPECT_EQ(VelkEncryption::decrypt(sealed, key), QByteArray(16, '\0'));
}

TEST(VelkEncryption, FailuresAreClearErrors)
{
    const QByteArray key = VelkEncryption::keyForPassphrase(QStringLiteral("k"));
    // Empty text seals to nonce and tag alone and opens to empty bytes again. An empty result is
    // therefore a valid answer, and a failure has to be thrown instead.
    const QByteArray sealedEmpty = VelkEncryption::encrypt(QByteArray(), key);
    ASSERT_EQ(sealedEmpty.size(), 28);
    EXPECT_EQ(VelkEncryption::decrypt(sealedEmpty, key), QByteArray());

    try {
        VelkEncryption::decrypt(sealedEmpty.left(27), key);
        FAIL() << "short data opened";
    } catch (const PlatformError& error) {
        EXPECT_TRUE(error.localizedDescription().contains("too short"));
    }
    EXPECT_THROW(VelkEncryption::decrypt(sealedEmpty, VelkEncryption::keyForPassphrase(QStringLiteral("j"))), PlatformError);
    // The key must have 32 bytes for AES-256; one of 16 bytes is refused, not stretched.
    EXPECT_THROW(VelkEncryption::encrypt("x", QByteArray(16, '\0')), PlatformError);
}

} // namespace
