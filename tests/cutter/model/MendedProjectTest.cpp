// A project file that the editor could never have written: segments sharing
// one id, volumes and fade lengths far outside the editor's range. Opening it
// mends them, marks the project changed, and nothing out of range reaches
// ffmpeg.
#include "CutterViewModelTestSupport.h"

#include "core/JsonCoding.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/documents/VelkProject.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <thread>

namespace {

using halyard::test::waitUntil;

using CutterProject = VelkProject<CutterJob>;

const QString sharedId = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");

class MendedProjectTest : public CutterViewModelFixture
{
protected:
    CutterJob* modelJob() override { return project_ ? &project_->document() : job_.get(); }

    // Reads, from the text of a project file, an item over a 10 s file with
    // these segments, the first of them selected; the model then works on it.
    void open(const QJsonArray& segments)
    {
        VelkMediaInfo info;
        info.format.duration = 10;
        QJsonObject item = CutterItem::create(placeholderFile("take.wav"), info)->toJson().toObject();
        item.insert("segments", segments);
        item.insert("selectedSegmentID", sharedId);
        const QByteArray text = Json::toText(QJsonObject{{"document", QJsonObject{{"item", item}}}});
        project_ = CutterProject::fromJson(Json::fromText(text));
        makeModel();
    }

    static QJsonObject segment(const QString& label, double start, double end, const QJsonObject& sound = {})
    {
        QJsonObject json{{"id", sharedId}, {"label", label}, {"startTime", start}, {"endTime", end}};
        for (auto it = sound.begin(); it != sound.end(); ++it)
            json.insert(it.key(), it.value());
        return json;
    }

    CutterItem& item() const { return *project_->document().item(); }

    std::unique_ptr<CutterProject> project_;
};

TEST_F(MendedProjectTest, SegmentsSharingAnIdStaySeparateSegments)
{
    open({segment("One", 0, 1), segment("Two", 2, 3), segment("Three", 4, 5)});

    const CutterSegmentList segments = item().segments();
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(QSet<QUuid>({segments[0]->id(), segments[1]->id(), segments[2]->id()}).size(), 3);
    // The first keeps its id, and with it the selection.
    EXPECT_EQ(segments[0]->id(), QUuid::fromString(sharedId));
    EXPECT_EQ(item().selectedSegment(), segments[0]);
    EXPECT_TRUE(project_->isModified());
    EXPECT_EQ(cutterLog(), QStringList{"[Cutter] The project of \u201Ctake\u201D was mended on opening: 2 segment(s) "
                                       "repeating the id of an earlier one got a new id."});

    // Deleting one deletes that one alone, and selects the next.
    item().removingSegment(*segments[0]);
    ASSERT_EQ(item().segments().size(), 2);
    EXPECT_EQ(item().segments()[0]->label(), "Two");
    EXPECT_EQ(item().selectedSegment(), segments[1]);
}

// The file is decoded on a reading thread that nothing waits for at the end
// of the program: what was mended is written to the log by the build, on the
// main thread, never by the decoding, which touches nothing the end of the
// program takes down.
TEST_F(MendedProjectTest, WhatWasMendedIsLoggedWhenTheProjectIsBuiltNotWhileTheFileIsDecoded)
{
    VelkMediaInfo info;
    info.format.duration = 10;
    QJsonObject item = CutterItem::create(placeholderFile("take.wav"), info)->toJson().toObject();
    item.insert("segments", QJsonArray{segment("One", 0, 1), segment("Two", 2, 3)});
    const QJsonValue json = QJsonObject{{"document", QJsonObject{{"item", item}}}};

    std::unique_ptr<SlicedBuild<VelkProjectBase>> build;
    std::thread decoding([&] { build = CutterProject::builder(json); });
    decoding.join();
    ASSERT_TRUE(build);
    EXPECT_TRUE(cutterLog().isEmpty()) << "the reading thread wrote to the log";

    const std::unique_ptr<VelkProjectBase> project = buildWhole(*build);
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->isModified());
    EXPECT_EQ(cutterLog().size(), 1);
}

// A project saved before any audio was opened holds an empty document, or
// none: it opens as the empty project it is, or fails naming what is wrong;
// it is never a project without a document.
TEST_F(MendedProjectTest, AProjectWithNoItemOpensEmptyAndOneWithNoDocumentIsRefused)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool opens;
    };
    const Case cases[] = {
        {"an empty document", R"({"document": {}})", true},
        {"an item of null", R"({"document": {"item": null}})", true},
        {"no document", R"({})", false},
        {"a document of null", R"({"document": null})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CutterProject> project;
        try {
            project = CutterProject::fromJson(Json::fromText(QByteArray(c.text)));
        } catch (const std::exception&) {
        }
        EXPECT_EQ(project != nullptr, c.opens);
        if (project) {
            EXPECT_FALSE(project->document().item());
            EXPECT_TRUE(project->isEmpty());
            EXPECT_FALSE(project->isModified());
        }
    }
}

TEST_F(MendedProjectTest, AProjectTheEditorCouldHaveWrittenOpensUnchanged)
{
    QJsonObject second = segment("Two", 2, 3, {{"volume", 2.0}, {"fadeOutDuration", 0.0}});
    second.insert("id", "7C9E6679-7425-40DE-944B-E07FC1F90AE7");
    open({segment("One", 0, 1, {{"volume", 0.0}}), second});

    EXPECT_FALSE(project_->isModified());
    EXPECT_TRUE(cutterLog().isEmpty());
}

TEST_F(MendedProjectTest, OnlyVolumesAndFadesInRangeReachFfmpeg)
{
    const QJsonArray segments{
        segment("Loud", 0, 2, {{"volume", 1e308}, {"fadeIn", true}, {"fadeInDuration", 1e308}}),
        segment("Quiet", 2, 4, {{"volume", -1e308}, {"fadeOut", true}, {"fadeOutDuration", -5.0}}),
        segment("Tiny", 4, 6, {{"volume", 1e-9}, {"fadeIn", true}, {"fadeInDuration", -1e308}, {"fadeOut", true},
                               {"fadeOutDuration", 1e300}}),
    };
    for (const CutterExportMode mode : {CutterExportMode::perSegment, CutterExportMode::merged}) {
        SCOPED_TRACE(mode == CutterExportMode::merged ? "merged" : "one file per segment");
        open(segments);
        EXPECT_TRUE(project_->isModified());
        item().setExportMode(mode);
        ASSERT_TRUE(QDir().mkpath(path("out")));
        vm_->outDir()->setUrl(QUrl::fromLocalFile(path("out")));
        const size_t before = runner_.calls().size();
        const int runs = mode == CutterExportMode::merged ? 1 : 3;
        for (int i = 0; i < runs; ++i)
            runner_.thenPrintError({});

        vm_->exportSegments();
        ASSERT_TRUE(waitUntil([&] { return vm_->isPresentedExportSuccess() || vm_->isPresentedExportFailure(); }));
        ASSERT_TRUE(vm_->isPresentedExportSuccess()) << vm_->exportFailureError().toStdString();

        QStringList gains;
        QStringList fadeLengths;
        const std::vector<ScriptedToolRunner::Call> calls = runner_.calls();
        for (size_t i = before; i < calls.size(); ++i) {
            const QString arguments = calls[i].arguments.join(' ');
            for (const QRegularExpressionMatch& m : QRegularExpression("volume=(-?[0-9.]+)dB").globalMatch(arguments))
                gains << m.captured(1);
            for (const QRegularExpressionMatch& m : QRegularExpression("afade=[^,;]*d=([0-9.]+)").globalMatch(arguments))
                fadeLengths << m.captured(1);
        }
        // Twice the level at most (+6 dB), silence at least (-60 dB); every fade
        // within its 2 s segment.
        EXPECT_EQ(gains, (QStringList{"6.0", "-60.0", "-60.0"}));
        EXPECT_EQ(fadeLengths, (QStringList{"2.000", "2.000"}));
        // What was mended can be saved.
        EXPECT_NO_THROW(project_->toJson());
        vm_->setPresentedExportSuccess(false);
    }
}

} // namespace
