// Silence detection from the view model: the segments it appends, what it
// reports, and a model or item gone before it ends. ffmpeg's report is
// scripted.
#include "CutterViewModelTestSupport.h"

#include "uikit/VelkAlertVM.h"
#include "uikit/VelkProgressVM.h"

#include <QSignalSpy>

namespace {

using halyard::test::waitUntil;

// ffmpeg's standard error for a ten-second file with these silences.
QByteArray report(const QList<std::pair<const char*, const char*>>& silences)
{
    // The duration line matters as much as the silences: the stretch after the last silence can
    // end only at the ten seconds given here. With no silences this header is the whole report.
    QByteArray text = "Input #0, wav, from 'take.wav':\n  Duration: 00:00:10.00, bitrate: 1411 kb/s\n";
    for (const auto& [start, end] : silences) {
        text += QByteArray("[silencedetect @ 0x5581] silence_start: ") + start + "\n";
        text += QByteArray("[silencedetect @ 0x5581] silence_end: ") + end + " | silence_duration: 1\n";
    }
    return text;
}

// What one appended segment should look like, in seconds.
struct Appended
{
    QString label;
    double start;
    double end;
};

// One case: the labels the item opens with, the silences ffmpeg reports as start and end texts,
// and the segments expected behind the existing ones.
struct Detection
{
    const char* name;
    QStringList labels;
    QList<std::pair<const char*, const char*>> silences;
    QList<Appended> appended;
};

class DetectionTest : public CutterViewModelFixture, public ::testing::WithParamInterface<Detection>
{
};

TEST_P(DetectionTest, AppendsOneSegmentPerStretchInOneChange)
{
    const Detection& c = GetParam();
    const std::shared_ptr<CutterItem> item = openItem(c.labels);
    const CutterSegmentList before = item->segments();
    // The answer is queued before the detection starts, because the scripted runner hands it to
    // the run that asks.
    runner_.thenPrintError(report(c.silences));
    QSignalSpy lists(item.get(), &CutterItem::segmentsChanged);

    vm_->detectSilence();
    // The sheet is up as soon as the call returns, while the result comes later. Its closing is
    // what marks the end of the run.
    EXPECT_TRUE(vm_->progressVM()->isPresented());
    ASSERT_TRUE(waitUntil([&] { return !vm_->progressVM()->isPresented(); }));

    // The segments have to arrive in one list change. Three stretches appended one at a time would
    // give three signals.
    EXPECT_EQ(lists.count(), 1);
    const CutterSegmentList after = item->segments();
    ASSERT_EQ(after.size(), before.size() + c.appended.size());
    EXPECT_EQ(after.mid(0, before.size()), before);
    for (qsizetype i = 0; i < c.appended.size(); ++i) {
        const CutterSegment& segment = *after[before.size() + i];
        EXPECT_EQ(segment.label(), c.appended[i].label);
        // Exact comparison works because the times used, such as 6.5, have exact binary forms.
        EXPECT_EQ(segment.startTime(), c.appended[i].start);
        EXPECT_EQ(segment.endTime(), c.appended[i].end);
        EXPECT_EQ(segment.volume(), 1.0);
        EXPECT_FALSE(segment.fadeIn() || segment.fadeOut());
    }
    EXPECT_TRUE(job_->isModified());
    EXPECT_EQ(cutterLog(), QStringList{QStringLiteral("[Cutter] Silence detection found %1 segment(s) in take.wav")
                                           .arg(c.appended.size())});
    EXPECT_FALSE(vm_->alertVM()->isPresented());
}

// The segments are the gaps between silences: 2 to 3 and 5 to 6.5 in ten seconds leave 0 to 2, 3
// to 5 and 6.5 to 10. A silence that starts at 0 leaves no zero-length segment before it, so 0 to
// 1 gives just 1 to 10. Numbers start at the count plus one, so two existing segments lead to
// "Segment 3".
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectionTest,
    ::testing::Values(
        Detection{"ThreeStretchesAfterTheWholeFileSegment",
                  {"Segment 1"},
                  {{"2", "3"}, {"5", "6.5"}},
                  {{"Segment 2", 0, 2}, {"Segment 3", 3, 5}, {"Segment 4", 6.5, 10}}},
        Detection{"NoSilenceAppendsTheWholeFile", {"Segment 1"}, {}, {{"Segment 2", 0, 10}}},
        // Numbering continues from the count, whatever the labels say.
        Detection{"NumbersFollowTheCount",
                  {"Intro", "Segment 9"},
                  {{"4", "5"}},
                  {{"Segment 3", 0, 4}, {"Segment 4", 5, 10}}},
        Detection{"AnEmptyList", {}, {{"0", "1"}}, {{"Segment 1", 1, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterViewModelFixture, DetectionRunsWithTheCurrentSettingsAndShowsProgress)
{
    openItem({"Segment 1"});
    // These values differ visibly in the filter text: -42 is written with one decimal as -42.0dB,
    // and 0.5 with three as 0.500.
    vm_->setSilenceConfig({-42, 0.5});
    QList<float> shown;
    QObject::connect(vm_->progressVM(), &VelkProgressVM::valueChanged, [&](float value) { shown << value; });
    runner_.then([](const QStringList&, const auto& tick) {
        // Elapsed seconds are divided by the length of ten: 2 gives 0.2 and 4 gives 0.4. The tick
        // at 12 lies past the end and has to be held at 1.0.
        for (const double elapsed : {0.0, 2.0, 4.0, 12.0})
            tick(elapsed);
        return ToolOutput{{}, report({})};
    });
    vm_->detectSilence();
    ASSERT_TRUE(waitUntil([&] { return !vm_->progressVM()->isPresented(); }));

    ASSERT_EQ(runner_.calls().size(), 1u);
    const QStringList arguments = runner_.calls().front().arguments;
    EXPECT_TRUE(arguments.contains("silencedetect=n=-42.0dB:d=0.500")) << arguments.join(' ').toStdString();
    EXPECT_TRUE(arguments.contains("file:" + path("take.wav")));
    // The sheet opens at 0, then follows the elapsed time over the ten seconds.
    EXPECT_EQ(shown, (QList<float>{0.0f, 0.0f, 0.2f, 0.4f, 1.0f}));
}

TEST_F(CutterViewModelFixture, AFailedDetectionIsReportedAndChangesNothing)
{
    const std::shared_ptr<CutterItem> item = openItem({"Segment 1"});
    const VelkError error = VelkError::toolRunFailed("ffmpeg exited with code 1");
    runner_.thenFail(error);
    vm_->detectSilence();
    ASSERT_TRUE(waitUntil([&] { return vm_->alertVM()->isPresented(); }));
    EXPECT_FALSE(vm_->progressVM()->isPresented());
    EXPECT_EQ(vm_->alertVM()->title(), "Silence Detection Failed");
    // The alert and the log carry the same description, the alert without the file name.
    EXPECT_EQ(vm_->alertVM()->message(), error.localizedDescription());
    EXPECT_EQ(cutterLog(),
              QStringList{"[Cutter] Silence detection failed: take.wav \u2014 " + error.localizedDescription()});
    EXPECT_EQ(item->segments().size(), 1);
    EXPECT_FALSE(job_->isModified());
}

TEST_F(CutterViewModelFixture, WithoutAFileDetectionDoesNothing)
{
    vm_->detectSilence();
    EXPECT_FALSE(vm_->progressVM()->isPresented());
    EXPECT_TRUE(runner_.calls().empty());
}

TEST_F(CutterViewModelFixture, AnItemGoneBeforeTheEndGetsNothing)
{
    const std::shared_ptr<CutterItem> item = openItem({"Segment 1"});
    // The run is parked so that the item can be taken away in the middle of it.
    runner_.thenHold();
    vm_->detectSilence();
    // Without this wait the item could be gone before the tool had started, and the test would not
    // cover a run under way.
    ASSERT_TRUE(waitUntil([&] { return runner_.holding() == 1; }));
    // The model lets go of the item, but the test's own pointer keeps it alive so that its
    // segments can still be counted.
    vm_->setItem(nullptr);
    runner_.release();
    ASSERT_TRUE(waitUntil([&] { return !vm_->progressVM()->isPresented(); }));
    EXPECT_EQ(item->segments().size(), 1);
    EXPECT_TRUE(cutterLog().isEmpty());
}

// The shell replaces the model when the project changes: the run stops at
// its next tick and nothing comes back.
TEST_F(CutterViewModelFixture, AModelReplacedDuringDetectionStopsItsRun)
{
    const std::shared_ptr<CutterItem> item = openItem({"Segment 1"});
    runner_.thenHold();
    vm_->detectSilence();
    ASSERT_TRUE(waitUntil([&] { return runner_.holding() == 1; }));
    vm_.reset();
    // Nothing releases the held run here, so it can end only because the model's going stopped it.
    ASSERT_TRUE(waitUntil([&] { return runner_.holding() == 0; })) << "the run went on after its model";
    // The condition is never true, so this simply waits 100 ms and gives a late result the time to
    // arrive before the checks.
    halyard::test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(item->segments().size(), 1);
    EXPECT_TRUE(cutterLog().isEmpty());
}

} // namespace
