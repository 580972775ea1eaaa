/*
 * Checks the item that stands for one file to convert, first as plain data and then as something
 * that exports itself. The data tests build items from a made-up path and a media info of known
 * length, change them through their setters and compare what reads back, JSON included. The export
 * tests work in a folder on disk with a scripted tool runner: exportTo turns the runner's elapsed
 * times into progress through the item's own estimate and hands it to a callback, whose answer
 * decides whether the run goes on. Each test makes its own items, so their order does not matter.
 */
#include "converter/ConvertingItem.h"

#include "core/JsonCoding.h"
#include "core/VelkError.h"
#include "services/tools/ScriptedToolRunner.h"
#include "support/StandInFileFolder.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Only the duration matters to the tests, as the estimate divides by it. The size is a fixed
// filler, and the other fields keep their defaults.
VelkMediaInfo lasting(double seconds)
{
    VelkMediaInfo info;
    info.format.duration = seconds;
    info.format.size = 1536;
    return info;
}

// The path is made up and nothing here creates the file, so these items can only be used for what
// needs no reading from disk.
QUrl fileAt(const QString& name)
{
    return QUrl::fromLocalFile(QStringLiteral("/music/") + name);
}

// Sets the container and the encoder and leaves the rest at the defaults. It does not check that
// the two go together, so the caller has to pass a matching pair.
VelkMediaFormat formatOf(VelkFormatID::Value container, VelkCodecID::Value codec)
{
    VelkMediaFormat format;
    format.formatID = container;
    format.codecID = codec;
    return format;
}

TEST(ConvertingItem, ANewItemIsReadyWithItsNameTakenFromTheFile)
{
    struct Case { const char* file; const char* name; };
    // The name is the file name without its last extension. A leading dot starts no extension, so
    // ".hidden" stays whole instead of becoming empty.
    const Case cases[] = {
        {"Song.Name.flac", "Song.Name"}, // only the last extension goes
        {"track.mp3", "track"},
        {"no extension", "no extension"},
        {".hidden", ".hidden"},
    };
    for (const Case& c : cases) {
        const ConvertingItem item(fileAt(QString::fromUtf8(c.file)), lasting(1));
        EXPECT_EQ(item.displayTitle(), QString::fromUtf8(c.name)) << c.file;
        EXPECT_EQ(item.outFileName(), QString::fromUtf8(c.name)) << c.file;
        EXPECT_EQ(item.outputFormat(), VelkMediaFormat()) << c.file;
        EXPECT_EQ(item.state(), VelkTaskState::ready);
        EXPECT_EQ(item.progress(), 0.0f);
        EXPECT_FALSE(item.outputURL().has_value());
        EXPECT_FALSE(item.errorMessage().has_value());
        EXPECT_EQ(item.displaySubtitle(), QString());
        EXPECT_EQ(item.displayDescription(), QString::fromUtf8(c.file));
    }

    // A name and a format passed in win over those taken from the file or the defaults, and the
    // name is used for both the title and the output file.
    const VelkMediaFormat flac = formatOf(VelkFormatID::flac_f, VelkCodecID::flac);
    const ConvertingItem named(fileAt("Song.Name.flac"), lasting(1), flac, QStringLiteral("Chosen"));
    EXPECT_EQ(named.displayTitle(), QStringLiteral("Chosen"));
    EXPECT_EQ(named.outFileName(), QStringLiteral("Chosen"));
    EXPECT_EQ(named.outputFormat(), flac);
    // The id belongs to the item and not to its file: two items made from the same URL still
    // differ in it.
    EXPECT_NE(named.id(), ConvertingItem(fileAt("Song.Name.flac"), lasting(1)).id());

    // With an empty name, inputFileName falls back to the file's name without extension; once a
    // title is set it gives the title. The extension comes from the file either way.
    ConvertingItem untitled(fileAt("Song.Name.flac"), lasting(1), std::nullopt, QString());
    EXPECT_EQ(untitled.inputFileName(), QStringLiteral("Song.Name"));
    untitled.setDisplayTitle(QStringLiteral("Shown"));
    EXPECT_EQ(untitled.inputFileName(), QStringLiteral("Shown"));
    EXPECT_EQ(untitled.inputExt(), QStringLiteral("flac"));
}

TEST(ConvertingItem, OutputFileNameTakesTheContainersExtension)
{
    // In the order of VelkFormatID::allCases(). The size check comes first and is fatal, so a
    // container added without its extension here stops the test before at(i) pairs the wrong ones.
    const QStringList extensions{"aiff", "mp2", "mp3", "m4a", "flac", "wav", "oga", "mka", "opus"};
    ASSERT_EQ(VelkFormatID::allCases().size(), extensions.size());
    for (qsizetype i = 0; i < extensions.size(); ++i) {
        VelkMediaFormat format;
        format.formatID = VelkFormatID::allCases().at(i);
        const ConvertingItem item(fileAt("in.wav"), lasting(1), format, QStringLiteral("Track 1"));
        EXPECT_EQ(item.outFileNameWithExt(), QStringLiteral("Track 1.") + extensions.at(i));
    }
}

TEST(ConvertingItem, RemovableAndFailedFollowTheState)
{
    struct Case { VelkTaskState state; bool withError; bool removable; bool failed; };
    // An item can be removed when ready or complete, but not while it waits or converts. It has
    // failed only when it is complete and also carries an error message.
    const Case cases[] = {
        {VelkTaskState::ready, false, true, false},
        {VelkTaskState::waiting, false, false, false},
        {VelkTaskState::processing, false, false, false},
        {VelkTaskState::processing, true, false, false}, // a leftover message is no failure
        {VelkTaskState::complete, false, true, false},
        {VelkTaskState::complete, true, true, true},
    };
    for (const Case& c : cases) {
        ConvertingItem item(fileAt("a.wav"), lasting(1));
        item.setState(c.state);
        if (c.withError)
            item.setErrorMessage(QStringLiteral("broken"));
        EXPECT_EQ(item.isRemovable(), c.removable) << c.state.rawValue().toStdString() << c.withError;
        EXPECT_EQ(item.isFailed(), c.failed) << c.state.rawValue().toStdString() << c.withError;
    }
}

TEST(ConvertingItem, ItemsOfOneFileAreEqualWhateverElseDiffers)
{
    // Duration, format and state all differ between the two, yet they are equal and hash alike
    // because the file is the same. Code that must tell two rows of one file apart has to compare
    // ids, and looksSameAs sees the differences that equality ignores.
    ConvertingItem a(fileAt("a.wav"), lasting(1));
    ConvertingItem b(fileAt("a.wav"), lasting(2), formatOf(VelkFormatID::wav, VelkCodecID::pcm_s16le));
    b.setState(VelkTaskState::complete);
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_FALSE(a.looksSameAs(b));
    EXPECT_NE(a, ConvertingItem(fileAt("b.wav"), lasting(1)));
}

TEST(ConvertingItem, ResetMakesItReadyAndKeepsNamesAndFormat)
{
    // Every field a run can change is set first, so that a reset that forgets one of them shows.
    const VelkMediaFormat flac = formatOf(VelkFormatID::flac_f, VelkCodecID::flac);
    ConvertingItem item(fileAt("a.wav"), lasting(1), flac, QStringLiteral("Out"));
    item.setDisplayTitle(QStringLiteral("Title"));
    item.setState(VelkTaskState::complete);
    item.setProgress(0.7f);
    item.setOutputURL(fileAt("Out.flac"));
    item.setErrorMessage(QStringLiteral("broken"));
    item.resetState();
    EXPECT_EQ(item.state(), VelkTaskState::ready);
    EXPECT_EQ(item.progress(), 0.0f);
    EXPECT_FALSE(item.outputURL().has_value());
    EXPECT_FALSE(item.errorMessage().has_value());
    EXPECT_EQ(item.displayTitle(), QStringLiteral("Title"));
    EXPECT_EQ(item.outFileName(), QStringLiteral("Out"));
    EXPECT_EQ(item.outputFormat(), flac);
}

TEST(ConvertingItem, EachEncoderHasItsSpeedFactor)
{
    // One factor for each encoder in the order of VelkCodecID::allCases(): the seconds of audio it
    // is taken to encode in one second of running.
    const double factors[] = {120, 180, 180, 180, 180, 80, 130, 200, 200, 100, 200, 200, 110};
    ASSERT_EQ(VelkCodecID::allCases().size(), std::size(factors));
    for (qsizetype i = 0; i < VelkCodecID::allCases().size(); ++i)
        EXPECT_EQ(ConvertingItem::speedFactor(VelkCodecID::allCases().at(i)), factors[i])
            << VelkCodecID::allCases().at(i).rawValue().toStdString();
}

TEST(ConvertingItem, ProgressIsEstimatedFromTheEncodersSpeed)
{
    struct Case { double duration; VelkCodecID::Value codec; std::vector<float> atTicks; };
    // The estimate is elapsed time times speed factor over duration, held at 1. For 60 seconds of
    // libmp3lame at factor 120, the tick at 0.2 s gives 0.2 * 120 / 60 = 0.4, and the fourth would
    // give 1.2 and is cut to 1. For 600 seconds of mp2 at factor 80, the same tick gives 16 / 600
    // = 0.0267.
    const Case cases[] = {
        {60, VelkCodecID::libmp3lame, {0, 0.4f, 0.8f, 1, 1}},
        {60, VelkCodecID::flac, {0, 0.6666667f, 1, 1}},
        {600, VelkCodecID::mp2, {0, 0.0266666673f, 0.0533333346f}},
        // No known length: no estimate, however long the run.
        {0, VelkCodecID::libmp3lame, {0, 0, 0, 0, 0, 0}},
        {-1, VelkCodecID::flac, {0, 0, 0}},
        {std::numeric_limits<double>::quiet_NaN(), VelkCodecID::libopus, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        VelkMediaFormat format;
        format.codecID = c.codec;
        const ConvertingItem item(fileAt("a.wav"), lasting(c.duration), format);
        for (size_t tick = 0; tick < c.atTicks.size(); ++tick) {
            const float estimate = item.estimatedProgress(0.2 * double(tick));
            // A zero or NaN duration would make the plain division give NaN, so this is checked
            // apart from the value.
            EXPECT_FALSE(std::isnan(estimate));
            EXPECT_FLOAT_EQ(estimate, c.atTicks[tick]) << c.duration << " s, tick " << tick;
        }
    }
}

TEST(ConvertingItem, JsonKeepsEveryFieldButTheId)
{
    // The space in the name shows that the URL is written percent-encoded, and the dash in the
    // message that text beyond ASCII survives.
    ConvertingItem item(fileAt("a b.wav"), lasting(61.5), formatOf(VelkFormatID::oga, VelkCodecID::libvorbis),
                        QStringLiteral("Out"));
    item.setDisplayTitle(QStringLiteral("Shown"));
    item.setState(VelkTaskState::complete);
    item.setProgress(0.25f);
    item.setOutputURL(fileAt("Out.oga"));
    item.setErrorMessage(QStringLiteral("broken \u2014 badly"));

    const QJsonObject json = item.toJson().toObject();
    // Ten keys is the full count, reached only because the output URL and the error message are
    // both set.
    EXPECT_EQ(json.keys().size(), 10);
    EXPECT_EQ(json.value("state").toString(), QStringLiteral("complete"));
    EXPECT_EQ(json.value("fileURL").toString(), QStringLiteral("file:///music/a%20b.wav"));
    EXPECT_EQ(json.value("outputFormat").toObject().value("formatID").toString(), QStringLiteral("oga"));

    const ConvertingItem read = ConvertingItem::fromJson(json);
    EXPECT_NE(read.id(), item.id()); // a read item is a new entry
    EXPECT_TRUE(read.looksSameAs(item));
    EXPECT_EQ(read.mediaInfo(), item.mediaInfo());

    // Optional fields without a value are left out of the object, and reading takes their absence
    // as no value.
    ConvertingItem plain(fileAt("a.wav"), lasting(1));
    const QJsonObject plainJson = plain.toJson().toObject();
    EXPECT_FALSE(plainJson.contains("outputURL"));
    EXPECT_FALSE(plainJson.contains("errorMessage"));
    const ConvertingItem plainRead = ConvertingItem::fromJson(plainJson);
    EXPECT_FALSE(plainRead.outputURL().has_value());
    EXPECT_FALSE(plainRead.errorMessage().has_value());

    // These seven have no fallback: an object lacking any one of them is refused instead of being
    // read with a default.
    for (const char* key : {"fileURL", "mediaInfo", "displayTitle", "outFileName", "outputFormat", "state", "progress"}) {
        QJsonObject missing = json;
        missing.remove(QLatin1String(key));
        EXPECT_THROW(ConvertingItem::fromJson(missing), JsonDecodingError) << key;
    }
    QJsonObject withoutId = json;
    withoutId.remove("id");
    EXPECT_NO_THROW(ConvertingItem::fromJson(withoutId));
}

// Gives each export test a folder that holds in.wav, the file to convert. The source URL is taken
// from the folder, so the folder has to be declared first: members are initialised in the order of
// their declaration.
class ConvertingItemExport : public ::testing::Test
{
protected:
    halyard::test::StandInFileFolder folder{QStringLiteral("in.wav")};
    QUrl source = folder.url();
};

TEST_F(ConvertingItemExport, ReportsTheEstimateOfTheItemAsItWasWhenItBegan)
{
    ScriptedToolRunner runner;
    std::vector<float> reported;
    // The runner plays these three elapsed times. With 60 seconds of audio and the default
    // format's libmp3lame at factor 120, they become 0, 0.4 and 0.8.
    runner.thenTick({0, 0.2, 0.4});
    const ConvertingItem item(source, lasting(60));
    halyard::test::awaitFuture(item.exportTo(QUrl::fromLocalFile(folder.filePath("out.mp3")),
                                             [&](float progress) {
                                                 reported.push_back(progress);
                                                 // False lets the run go on.
                                                 return false;
                                             },
                                             runner));
    EXPECT_EQ(reported, (std::vector<float>{0, 0.4f, 0.8f}));
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_TRUE(runner.calls()[0].arguments.contains(QStringLiteral("libmp3lame")));
    EXPECT_TRUE(QFile::exists(folder.filePath("out.mp3"))) << "a finished export keeps its file";
}

TEST_F(ConvertingItemExport, AProgressAnsweringTrueStopsTheRun)
{
    ScriptedToolRunner runner;
    runner.then([](const QStringList&, const ToolTick& tick) -> ToolOutput {
        // The loop ends only when tick answers true, so an export that did not pass the callback's
        // answer on to the runner would never finish.
        for (double elapsed = 0;; elapsed += 0.2) {
            if (tick(elapsed))
                throw VelkError::userCancelled();
        }
    });
    int calls = 0;
    const ConvertingItem item(source, lasting(60));
    try {
        const QUrl out = QUrl::fromLocalFile(folder.filePath("out.mp3"));
        // True comes at the second report, the one for 0.2 s. The count of two below also shows
        // that nothing is reported after the stop.
        halyard::test::awaitFuture(item.exportTo(out, [&](float) { return ++calls == 2; }, runner));
        ADD_FAILURE() << "the export went on";
    } catch (const VelkError& error) {
        EXPECT_EQ(error.kind(), VelkError::Kind::userCancelled);
    }
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(QFile::exists(folder.filePath("out.mp3"))) << "a stopped export leaves no file";
}

} // namespace
