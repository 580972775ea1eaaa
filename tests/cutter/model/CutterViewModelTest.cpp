// The cutter view model's relays: what marks the project modified, what
// stops the preview, where its settings come from.
#include "CutterViewModelTestSupport.h"

#include "core/VelkPersistence.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/documents/VelkRecentFiles.h"
#include "services/pipeline/VelkResourceProvider.h"
#include "uikit/VelkAlertVM.h"
#include "support/uikit/FakeWorkspace.h"

#include <QSignalSpy>

namespace {

// Checks which changes mark the job modified, what stops the preview, and where the model's
// settings come from. A table of edits is applied to a model made over a job that already holds an
// item; each edit must reach the model's observers, but only some may set the flag. The fixture
// holds the job, the model and a fake audio engine, and markSaved() clears the flag between steps.
// Other tests replace the item, destroy the job or fill the settings store first.
struct Edit
{
    const char* name;
    std::function<void(CutterViewModel&, CutterItem&)> edit;
    bool marksModified;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ModifiedFlagTest : public CutterViewModelFixture, public ::testing::WithParamInterface<Edit>
{
};

TEST_P(ModifiedFlagTest, FollowsEditsOfTheItemAndItsSegments)
{
    const Edit& c = GetParam();
    const std::shared_ptr<CutterItem> item = openItem({"Segment 1", "Segment 2", "Segment 3"});
    makeModel(); // a model made for a project read from a file
    // makeModel() gets a new engine and repoints engine_, so the file that openItem() registered
    // with the earlier one is added again: 441000 frames at 44100 Hz are the same 10 s.
    engine_->addFile(item->fileURL().toLocalFile(), {44100, 441000, 2});
    ASSERT_FALSE(job_->isModified()) << "making the model marked the job";

    QSignalSpy relayed(vm_.get(), &CutterViewModel::changed);
    c.edit(*vm_, *item);
    EXPECT_EQ(job_->isModified(), c.marksModified) << c.name;
    // Relaying and marking are separate: the rows that must leave the job unmodified still have to
    // announce a change.
    EXPECT_GT(relayed.count(), 0) << c.name << ": the change did not reach the model's observers";
}

// What the item or its segments announce marks the job, even a repeated value, a new selection or
// export progress. Samples, silence settings, the output folder and the preview are relayed too
// but leave the flag alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModifiedFlagTest,
    ::testing::Values(
        Edit{"SegmentLabel", [](auto&, CutterItem& item) { item.segments()[0]->setLabel("Intro"); }, true},
        Edit{"SegmentTimes", [](auto&, CutterItem& item) { item.segments()[1]->setEndTime(2.5); }, true},
        Edit{"SegmentVolume", [](auto&, CutterItem& item) { item.segments()[2]->setVolume(0.5); }, true},
        Edit{"SegmentFade", [](auto&, CutterItem& item) { item.segments()[2]->setFadeOutDuration(1); }, true},
        Edit{"SameValueAgain", [](auto&, CutterItem& item) { item.segments()[0]->setVolume(1.0); }, true},
        Edit{"AddingASegment", [](auto&, CutterItem& item) { item.addingSegment(); }, true},
        Edit{"RemovingASegment", [](auto&, CutterItem& item) { item.removingSegment(*item.segments()[1]); }, true},
        Edit{"Selecting", [](auto&, CutterItem& item) { item.setSelectedSegmentID(item.segments()[2]->id()); }, true},
        Edit{"OutputFormat", [](auto&, CutterItem& item) { item.setOutputFormat(VelkMediaFormat()); }, true},
        Edit{"ExportMode", [](auto&, CutterItem& item) { item.setExportMode(CutterExportMode::merged); }, true},
        Edit{"ExportProgress", [](auto&, CutterItem& item) { item.setProgress(0.5f); }, true},
        Edit{"AnnouncedInPlaceEdit", [](auto&, CutterItem& item) { item.announceChange(); }, true},
        Edit{"ASegmentAddedLaterIsFollowed",
             [](auto&, CutterItem& item) {
                 item.addingSegment();
                 item.segments().last()->setLabel("late");
             },
             true},
        Edit{"Samples", [](CutterViewModel& vm, auto&) { vm.job()->setSamples({0.5f}); }, false},
        Edit{"SilenceSettings", [](CutterViewModel& vm, auto&) { vm.setSilenceConfig({-40, 2}); }, false},
        Edit{"OutputFolder",
             [](CutterViewModel& vm, auto&) { vm.outDir()->setUrl(QUrl::fromLocalFile("/tmp")); },
             false},
        Edit{"PlayingThePreview",
             [](CutterViewModel& vm, CutterItem& item) {
                 vm.previewPlayer()->playSegment(*item.segments()[0], item.fileURL());
                 vm.previewPlayer()->tick();
                 vm.previewPlayer()->stop();
             },
             false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterViewModelFixture, ASegmentNoLongerListedIsNoLongerFollowed)
{
    const std::shared_ptr<CutterItem> item = openItem({"A", "B"});
    // Holding the segment here keeps it alive after its removal, so it can still announce the new
    // label.
    const std::shared_ptr<CutterSegment> removed = item->segments()[1];
    item->removingSegment(*removed);
    // The removal itself marked the job; with the flag cleared, only a leftover connection to the
    // segment could set it again.
    job_->markSaved();
    removed->setLabel("gone");
    EXPECT_FALSE(job_->isModified());
}

TEST_F(CutterViewModelFixture, SettingTheItemThroughTheModelMarksTheJob)
{
    openItem({"A"});
    VelkMediaInfo info;
    info.format.duration = 3;
    const std::shared_ptr<CutterItem> other = CutterItem::create(placeholderFile("other.wav"), info);
    vm_->setItem(other);
    EXPECT_EQ(job_->item(), other);
    EXPECT_TRUE(job_->isModified());
    // setItem() has set the flag, so it is cleared before the new item is edited; otherwise the
    // last check would prove nothing.
    job_->markSaved();
    other->addingSegment();
    EXPECT_TRUE(job_->isModified()) << "the new item is not followed";
}

TEST_F(CutterViewModelFixture, OnlyADifferentSelectionStopsThePreview)
{
    const std::shared_ptr<CutterItem> item = openItem({"A", "B"});
    item->setSelectedSegmentID(item->segments()[0]->id());
    CutterPreviewPlayer& player = *vm_->previewPlayer();

    player.playSegment(*item->segments()[0], item->fileURL());
    item->setSelectedSegmentID(item->segments()[0]->id());
    EXPECT_TRUE(player.isPlaying()) << "selecting the same segment again stopped the preview";

    item->setSelectedSegmentID(item->segments()[1]->id());
    EXPECT_FALSE(player.isPlaying());

    player.playSegment(*item->segments()[1], item->fileURL());
    // The new item covers the same file but is another object. Replacing the item does not count
    // as a different selection, so playback goes on.
    vm_->setItem(CutterItem::create(item->fileURL(), item->mediaInfo()));
    EXPECT_TRUE(player.isPlaying()) << "binding another item stopped the preview";
}

TEST_F(CutterViewModelFixture, SilenceSettingsComeFromTheStoreOrTheDefaults)
{
    const struct
    {
        const char* stored;
        SilenceConfig expected;
    } cases[] = {
        {nullptr, {-30.0, 1.0}},
        {R"({"threshold": -45.5, "minSilenceDuration": 0.25})", {-45.5, 0.25}},
        {R"({"threshold": -45.5})", {-30.0, 1.0}},
        {R"(not json)", {-30.0, 1.0}},
    };
    for (const auto& c : cases) {
        halyard::test::settingsStore().clear();
        if (c.stored)
            halyard::test::settingsStore().setData(SilenceConfig::storageKey, c.stored);
        // Settings are read while the model is built, so the store is filled first and each row
        // gets a new model. The row with only a threshold expects -30.0 and 1.0: a partial object
        // is dropped whole, not mixed with defaults.
        makeModel();
        EXPECT_EQ(vm_->silenceConfig(), c.expected) << (c.stored ? c.stored : "nothing stored");
    }

    // The sheet stores them; the model only holds them.
    halyard::test::settingsStore().clear();
    vm_->setSilenceConfig({-50, 3});
    EXPECT_FALSE(halyard::test::settingsStore().contains(SilenceConfig::storageKey));
    EXPECT_EQ(vm_->silenceConfigBinding().get(), (SilenceConfig{-50, 3}));
}

TEST_F(CutterViewModelFixture, ItsFoldersAndListsUseTheCuttersKeys)
{
    EXPECT_EQ(vm_->outDir()->storageKey(), "cutter_output_folder");
    EXPECT_FALSE(vm_->outDir()->legacyKey());
    EXPECT_EQ(vm_->recentFiles()->storageKey(), "Velk_Cutter_Recent");
    EXPECT_EQ(vm_->recentFiles()->maxCount(), 200);
    // Two slots that nothing takes.
    EXPECT_TRUE(vm_->resourceProvider().acquireResource());
    EXPECT_TRUE(vm_->resourceProvider().acquireResource());
    EXPECT_FALSE(vm_->resourceProvider().acquireResource());
}

TEST_F(CutterViewModelFixture, ShowingTheExportRevealsOnlyTheFirstFile)
{
    ScopedFakeWorkspace workspace;
    vm_->showExportedFileInFileManager();
    EXPECT_TRUE(workspace->revealed.isEmpty());

    const QList<QUrl> files{QUrl::fromLocalFile("/out/a.mp3"), QUrl::fromLocalFile("/out/b.mp3")};
    vm_->setExportedFiles(files);
    vm_->showExportedFileInFileManager();
    // The fake records each reveal as a list of URLs: one call holding a.mp3 is expected, and the
    // earlier call without files added none.
    EXPECT_EQ(workspace->revealed, (QList<QList<QUrl>>{{files.first()}}));
}

TEST_F(CutterViewModelFixture, AGoneJobLeavesTheModelHarmless)
{
    const std::shared_ptr<CutterItem> item = openItem({"A"});
    // Destroys the job while the model lives on. The model has to answer null from here, while the
    // item survives through the local pointer.
    job_.reset();
    EXPECT_EQ(vm_->job(), nullptr);
    EXPECT_EQ(vm_->item(), nullptr);
    item->segments()[0]->setLabel("still editable");
    // With no job to work on, both calls must return without touching one; the alert is what shows
    // afterwards.
    vm_->detectSilence();
    vm_->exportSegments();
    EXPECT_EQ(vm_->alertVM()->message(), "No file opened.");
}

} // namespace
