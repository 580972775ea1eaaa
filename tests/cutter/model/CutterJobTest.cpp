// The cutter's document: its project file, the waveform rebuilt after
// opening one, and what a broken project file does.
#include "cutter/model/CutterJob.h"
#include "cutter/model/CutterProjectType.h"

#include "services/tools/ScriptedToolRunner.h"
#include "core/JsonCoding.h"
#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "services/documents/VelkProject.h"
#include "support/FutureWait.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <limits>

namespace {

using halyard::test::MediaFixtureFolder;

using CutterProject = VelkProject<CutterJob>;

// The suite shares one generated tone file, made once before the first test. Tests that read or
// copy it skip themselves without ffmpeg, while the others use an empty job or a path under /music
// that need not exist, because building a job never opens the file.
class CutterJobTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        files_ = std::make_unique<MediaFixtureFolder>(QHash<QString, QStringList>{
            {"tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=2"}},
        });
    }
    static void TearDownTestSuite() { files_.reset(); }

    static QUrl file(const QString& name) { return QUrl::fromLocalFile(files_->path(name)); }

    // A job with an item over the file and two segments.
    static std::unique_ptr<CutterJob> jobFor(const QUrl& url, double duration = 2.0)
    {
        // The duration is the only media fact given here, so a caller whose file has another
        // length must pass its own. The two segments matter too: the test of a non-finite time
        // reaches for index 1 and expects the name "Segment 2".
        VelkMediaInfo info;
        info.format.duration = duration;
        const std::shared_ptr<CutterItem> item = CutterItem::create(url, info);
        item->addingSegment();
        item->addingSegment();
        auto job = std::make_unique<CutterJob>();
        job->setItem(item);
        return job;
    }

    // Static, so that it outlives each test's own fixture object. The teardown of the suite resets
    // it rather than leaving that to the end of the process.
    static inline std::unique_ptr<MediaFixtureFolder> files_;
};

TEST_F(CutterJobTest, AnEmptyJobIsAnEmptyObjectAndReadsBackEmpty)
{
    CutterJob job;
    EXPECT_TRUE(job.isEmpty());
    EXPECT_TRUE(job.canClose());
    EXPECT_FALSE(job.isModified());
    EXPECT_EQ(job.toJson(), QJsonObject());

    // A missing "item" and an explicit null both have to read as a job without an item, not as a
    // decoding error.
    for (const QJsonObject& stored : {QJsonObject(), QJsonObject{{"item", QJsonValue::Null}}}) {
        const std::unique_ptr<CutterJob> read = CutterJob::fromJson(stored);
        EXPECT_TRUE(read->isEmpty());
        EXPECT_EQ(read->item(), nullptr);
    }
}

TEST_F(CutterJobTest, AProjectRoundTripsWithoutSamplesOrModifiedFlag)
{
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH to make the test file";
    std::unique_ptr<CutterJob> job = jobFor(file("tone.wav"));
    // Samples and flag are set only to show that they are left out: the stored document must have
    // "item" as its single key.
    job->setSamples({0.5f, -0.25f});
    job->setModified(true);
    // The project takes the job over, so job is null from here on and the checks go through
    // project.document().
    const CutterProject project(std::move(job));

    // Going through text and back checks what a file would hold, not just the JSON values in
    // memory.
    const QJsonValue stored = Json::fromText(Json::toText(project.toJson()));
    EXPECT_EQ(stored.toObject().keys(), QStringList{"document"});
    EXPECT_EQ(stored.toObject().value("document").toObject().keys(), QStringList{"item"});

    // Older files keep the job under "mixerJob".
    const QJsonObject legacy{{"mixerJob", stored.toObject().value("document")}};
    for (const QJsonValue& json : {stored, QJsonValue(legacy)}) {
        const std::unique_ptr<CutterProject> read = CutterProject::fromJson(json);
        const CutterJob& document = read->document();
        ASSERT_TRUE(document.item());
        // Comparing the items as JSON covers all their stored values at once, ids and segments
        // included. A value that toJson() leaves out would not be noticed here.
        EXPECT_EQ(document.item()->toJson(), project.document().item()->toJson());
        EXPECT_TRUE(document.samples().isEmpty());
        EXPECT_FALSE(document.isModified());
        EXPECT_FALSE(read->isEmpty());
    }
}

TEST_F(CutterJobTest, SavingMarksTheJobUnmodifiedAndEveryChangeReachesTheProject)
{
    CutterProject project(std::make_unique<CutterJob>());
    // The spy listens to the project and not to the job, so the first change counts only if the
    // project passes on what its document announces.
    QSignalSpy state(&project, &VelkProjectBase::stateChanged);
    project.document().setModified(true);
    EXPECT_TRUE(project.isModified());
    project.markSaved();
    EXPECT_FALSE(project.isModified());
    EXPECT_EQ(state.count(), 3); // the flag set, the flag cleared, the save
}

// A project holding a number JSON cannot hold refuses to be written at all,
// rather than writing a file that would never open again.
TEST_F(CutterJobTest, ANonFiniteTimeFailsTheSaveWithAClearError)
{
    std::unique_ptr<CutterJob> job = jobFor(QUrl::fromLocalFile("/music/take.wav"));
    // Qt writes a NaN into JSON text as null, which would no longer read back as a number. The
    // check therefore has to come while the project is turned into JSON.
    job->item()->segments()[1]->setStartTime(std::numeric_limits<double>::quiet_NaN());
    const CutterProject project(std::move(job));
    try {
        project.toJson();
        FAIL() << "the project was written";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("The segment \u201CSegment 2\u201D cannot be saved: "
                                                               "its start time is not a finite number."));
    }
}

TEST_F(CutterJobTest, BrokenProjectFilesFailToRead)
{
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH to make the test file";
    const QJsonObject good = jobFor(file("tone.wav"))->toJson().toObject();
    const QJsonObject item = good.value("item").toObject();
    // Changes one key in a copy of a valid item and wraps it as a whole project, so a case made
    // with it can fail only because of that key.
    const auto withItem = [&](const QString& key, const QJsonValue& value) {
        QJsonObject changed = item;
        changed.insert(key, value);
        return QJsonObject{{"document", QJsonObject{{"item", changed}}}};
    };
    // Qt's JSON containers hand out copies. The changed segment has to be put back into the array,
    // and the array into the item, before a case sees the bad id.
    QJsonArray segments = item.value("segments").toArray();
    QJsonObject first = segments.first().toObject();
    first.insert("id", "1234");
    segments.replace(0, first);

    const QJsonValue cases[] = {
        QJsonObject(),                                    // neither "document" nor "mixerJob"
        QJsonObject{{"document", QJsonArray()}},          // a job that is no object
        QJsonObject{{"document", QJsonObject{{"item", "take.wav"}}}},
        withItem("segments", segments),                   // a segment with an unreadable id
        withItem("segments", QJsonObject()),
        withItem("id", 12),
    };
    for (const QJsonValue& json : cases)
        EXPECT_THROW(CutterProject::fromJson(json), JsonDecodingError) << Json::toText(json).toStdString();
    // Text that breaks off fails in the parser, before a project is read at all, yet with the same
    // exception type as a wrong structure.
    EXPECT_THROW(Json::fromText("{\"document\": "), JsonDecodingError);
}

TEST_F(CutterJobTest, LoadingAnEmptyJobAsksNothingAndRunsNothing)
{
    CutterJob job;
    ScriptedToolRunner runner;
    int asked = 0;
    // The callback gets the progress and answers whether to cancel. The comma expression counts
    // the question and then answers false, which means go on.
    halyard::test::awaitFuture(job.loadData([&](float) { return ++asked, false; }, runner));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(CutterJobTest, LoadingStopsBeforeAnyToolWhenCancelledAtTheStart)
{
    std::unique_ptr<CutterJob> job = jobFor(QUrl::fromLocalFile("/music/take.wav"));
    // These samples stand for an earlier waveform; a cancelled load must leave them in place.
    job->setSamples({0.1f});
    ScriptedToolRunner runner;
    QList<float> asked;
    try {
        // Answers true at the first question, so the load has to end with userCancelled. The
        // question at 0.0 comes before any tool is run, which is why the runner has no calls.
        halyard::test::awaitFuture(job->loadData([&](float fraction) { return asked << fraction, true; }, runner));
        FAIL() << "the load went on";
    } catch (const VelkError& error) {
        EXPECT_EQ(error.kind(), VelkError::Kind::userCancelled);
    }
    EXPECT_EQ(asked, QList<float>{0.0f});
    EXPECT_TRUE(runner.calls().empty());
    EXPECT_EQ(job->samples(), QList<float>{0.1f});
}

TEST_F(CutterJobTest, LoadingRebuildsTheWaveformFromTheFile)
{
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    std::unique_ptr<CutterJob> job = jobFor(file("tone.wav"));
    QList<float> asked;
    // No runner is passed, so the load uses its default one and works on the real file. Progress
    // is asked about twice, once before the work and once at its end.
    halyard::test::awaitFuture(job->loadData([&](float fraction) { return asked << fraction, false; }));
    EXPECT_EQ(asked, (QList<float>{0.0f, 1.0f}));
    // Two seconds at 1200 values a second.
    EXPECT_NEAR(job->samples().size(), 2400, 24);
    // The waveform is derived from the file and not stored with the project, so rebuilding it must
    // not ask the user to save.
    EXPECT_FALSE(job->isModified());
    const auto loudest = *std::max_element(job->samples().cbegin(), job->samples().cend());
    // ffmpeg's sine source has an amplitude of 1/8, so a waveform that keeps the peaks reaches
    // about 0.125, just above this limit.
    EXPECT_GT(loudest, 0.1f) << "the tone is missing from the waveform";
}

// A project whose audio file has gone opens as far as its JSON and fails at
// the waveform, keeping what the job had.
TEST_F(CutterJobTest, AVanishedAudioFileFailsTheLoadAndKeepsTheSamples)
{
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    // Works on a copy, because the shared tone file must stay for the other tests.
    const QString path = files_->path("tone.wav") + ".copy.wav";
    ASSERT_TRUE(QFile::copy(files_->path("tone.wav"), path));
    const QJsonValue stored = CutterProject(jobFor(QUrl::fromLocalFile(path))).toJson();
    ASSERT_TRUE(QFile::remove(path));

    const std::unique_ptr<CutterProject> read = CutterProject::fromJson(stored);
    read->document().setSamples({0.25f});
    // Clears the flag after the samples are set, so the last check tells only what the failed load
    // did to it.
    read->document().markSaved();
    QList<float> asked;
    EXPECT_THROW(halyard::test::awaitFuture(read->loadAll([&](float fraction) { return asked << fraction, false; })),
                 std::exception);
    // The question at 1.0 never came, so the load failed between its start and its end.
    EXPECT_EQ(asked, QList<float>{0.0f});
    EXPECT_EQ(read->document().samples(), QList<float>{0.25f});
    EXPECT_FALSE(read->document().isModified());
}

TEST(CutterProjectType, NamesTheTypeAndFallsBackToGenericData)
{
    // The expected values are written out, so changing the identifier or the extension in the code
    // fails here.
    EXPECT_EQ(CutterProjectType::identifier, "com.orvane.trimdeck.doc");
    EXPECT_EQ(CutterProjectType::fileExtension, "vlkcut");
    // No system registers the identifier as a MIME type.
    EXPECT_EQ(CutterProjectType::contentType().name(), "application/octet-stream");
}

} // namespace
