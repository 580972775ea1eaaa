// Reading a project file on a thread of its own and building it on the main
// thread a slice at a time: what the window keeps while that goes on, and
// what is left of a read nobody wants any more.
#include "uikit/ProjectReading.h"

#include "core/FutureError.h"
#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "services/documents/VelkProject.h"
#include "support/TestEnvironment.h"
#include "support/uikit/NoteDocument.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using halyard::test::waitUntil;

// What a build was asked to do, written from the main thread and read by the
// test there.
struct BuildLog
{
    QList<int> ticksAtSlices;
    bool destroyed = false;
    bool destroyedOnMainThread = false;
};

// A project that takes `slices` calls to build, each using up its deadline;
// it notes how far the test's ticking timer had got at each.
class SlowBuild final : public SlicedBuild<VelkProjectBase>
{
public:
    SlowBuild(int slices, std::shared_ptr<BuildLog> log, const int* ticks)
        : slicesLeft_(slices)
        , log_(std::move(log))
        , ticks_(ticks)
    {
    }
    ~SlowBuild() override
    {
        log_->destroyed = true;
        log_->destroyedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    bool buildUntil(const QDeadlineTimer& deadline) override
    {
        log_->ticksAtSlices << *ticks_;
        while (!deadline.hasExpired()) {
        }
        return --slicesLeft_ <= 0;
    }
    std::unique_ptr<VelkProjectBase> take() override
    {
        return std::make_unique<VelkProject<NoteDocument>>(std::make_unique<NoteDocument>(QStringLiteral("built")));
    }

private:
    int slicesLeft_;
    std::shared_ptr<BuildLog> log_;
    const int* ticks_;
};

// A read that waits until the test lets it go.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> reached = false;

    void pass()
    {
        reached = true;
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

class ProjectReadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ticking_.setInterval(0);
        QObject::connect(&ticking_, &QTimer::timeout, [this] { ++ticks_; });
        ticking_.start();
    }
    void TearDown() override
    {
        ticking_.stop();
        // No thread of one test outlives it into the next.
        EXPECT_TRUE(waitUntil([] { return ProjectReading::readsUnderWay() == 0; }));
    }

    ProjectReading::Reader slowReader(int slices, std::shared_ptr<BuildLog> log) const
    {
        return [slices, log, ticks = &ticks_](const QUrl&) -> std::unique_ptr<SlicedBuild<VelkProjectBase>> {
            return std::make_unique<SlowBuild>(slices, log, ticks);
        };
    }

    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/projects/take.vlkcut"));
    QObject receiver;
    QTimer ticking_;
    int ticks_ = 0;
};

TEST_F(ProjectReadingTest, TheEventLoopComesRoundBetweenTwoSlicesOfBuilding)
{
    auto log = std::make_shared<BuildLog>();
    const auto read = ProjectReading::read(slowReader(5, log), url, &receiver);
    ASSERT_TRUE(waitUntil([&] { return read.isFinished(); }));

    ASSERT_EQ(log->ticksAtSlices.size(), 5);
    for (qsizetype i = 1; i < log->ticksAtSlices.size(); ++i)
        EXPECT_GT(log->ticksAtSlices[i], log->ticksAtSlices[i - 1]) << "no turn of the loop before slice " << i;
    ASSERT_EQ(FutureError::errorOf(read), nullptr);
    const auto project = std::dynamic_pointer_cast<VelkProject<NoteDocument>>(read.result());
    ASSERT_TRUE(project);
    EXPECT_EQ(project->document().note(), QStringLiteral("built"));
    EXPECT_EQ(project->thread(), QThread::currentThread());
    EXPECT_TRUE(log->destroyed);
}

// However a read ends nobody waits for it: cancelled while its thread
// hangs, cancelled while it is built, or its receiver gone while it is built.
TEST_F(ProjectReadingTest, AReadNobodyWantsEndsAtOnceAndWhatItBringsIsDropped)
{
    enum class Stop { cancelWhileHanging, cancelWhileBuilding, receiverGoes };
    struct Case { const char* name; Stop stop; };
    const Case cases[] = {
        {"cancelled while its thread hangs", Stop::cancelWhileHanging},
        {"cancelled while it is built", Stop::cancelWhileBuilding},
        {"its receiver gone while it is built", Stop::receiverGoes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<BuildLog>();
        auto gate = std::make_shared<Gate>();
        auto owner = std::make_unique<QObject>();
        const ProjectReading::Reader slow = slowReader(1000, log);
        const auto reader = [gate, slow, hangs = c.stop == Stop::cancelWhileHanging](const QUrl& url) {
            if (hangs)
                gate->pass();
            return slow(url);
        };
        auto read = ProjectReading::read(reader, url, owner.get());
        if (c.stop == Stop::cancelWhileHanging) {
            ASSERT_TRUE(waitUntil([&] { return gate->reached.load(); }));
            read.cancel();
        } else {
            ASSERT_TRUE(waitUntil([&] { return log->ticksAtSlices.size() >= 2; }));
            if (c.stop == Stop::receiverGoes)
                owner.reset();
            else
                read.cancel();
        }
        EXPECT_TRUE(waitUntil([&] { return read.isFinished(); })) << "the read's end waited for its thread";
        const qsizetype slicesThen = log->ticksAtSlices.size();

        gate->release();
        ASSERT_TRUE(waitUntil([] { return ProjectReading::readsUnderWay() == 0; }));
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(log->ticksAtSlices.size(), slicesThen) << "it was built on";
        EXPECT_TRUE(log->destroyed);
        if (c.stop != Stop::cancelWhileHanging) {
            EXPECT_TRUE(log->destroyedOnMainThread) << "objects it had made went on another thread";
        }
        EXPECT_EQ(read.resultCount(), 0);
    }
}

TEST_F(ProjectReadingTest, WhatTheReaderThrowsEndsTheRead)
{
    const auto failing = [](const QUrl&) -> std::unique_ptr<SlicedBuild<VelkProjectBase>> {
        throw PlatformError(QStringLiteral("The file \u201ctake.vlkcut\u201d couldn\u2019t be opened: it is a folder."));
    };
    const auto read = ProjectReading::read(failing, url, &receiver);
    ASSERT_TRUE(waitUntil([&] { return read.isFinished(); }));
    EXPECT_EQ(FutureError::description(FutureError::errorOf(read)),
              QStringLiteral("The file \u201ctake.vlkcut\u201d couldn\u2019t be opened: it is a folder."));
}

// A build that makes nothing.
class EmptyBuild final : public SlicedBuild<VelkProjectBase>
{
public:
    bool buildUntil(const QDeadlineTimer&) override { return true; }
    std::unique_ptr<VelkProjectBase> take() override { return nullptr; }
};

// A reader or a build that comes back with nothing has read no project: the
// read fails naming the file, and never ends with a project that is not there.
TEST_F(ProjectReadingTest, AReadThatBringsNoProjectFailsNamingTheFile)
{
    using Reader = ProjectReading::Reader;
    struct Case
    {
        const char* name;
        Reader reader;
    };
    const Case cases[] = {
        {"the reader gives no build", [](const QUrl&) { return std::unique_ptr<SlicedBuild<VelkProjectBase>>(); }},
        {"the build makes no project",
         [](const QUrl&) -> std::unique_ptr<SlicedBuild<VelkProjectBase>> { return std::make_unique<EmptyBuild>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ProjectReading::read(c.reader, url, &receiver);
        ASSERT_TRUE(waitUntil([&] { return read.isFinished(); }));
        EXPECT_EQ(read.resultCount(), 0);
        EXPECT_EQ(FutureError::description(FutureError::errorOf(read)),
                  QStringLiteral("The file \u201ctake.vlkcut\u201d couldn\u2019t be opened: it holds no project."));
    }
}

// Something a reader holds whose going takes a while, as a large decoded
// file's does.
class SlowToGo
{
public:
    explicit SlowToGo(std::shared_ptr<std::atomic<bool>> flag)
        : gone(std::move(flag))
    {
    }
    SlowToGo(const SlowToGo&) = delete;
    SlowToGo& operator=(const SlowToGo&) = delete;
    ~SlowToGo()
    {
        QThread::msleep(300);
        *gone = true;
    }

    std::shared_ptr<std::atomic<bool>> gone;
};

// The end of the program waits for reads, but only for a while: a read that
// hangs is left behind once the limit is up. A read counts until all it held
// is gone, so that once none is under way none touches the program.
TEST_F(ProjectReadingTest, TheEndWaitsForReadsForAWhileAndUntilAllTheyHeldIsGone)
{
    EXPECT_TRUE(ProjectReading::letReadsEnd(QDeadlineTimer(0))) << "with no read under way";

    auto gate = std::make_shared<Gate>();
    auto gone = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<SlowToGo>(gone);
    const ProjectReading::Reader slow = slowReader(1, std::make_shared<BuildLog>());
    auto read = ProjectReading::read(
        [gate, slow, held](const QUrl& url) {
            gate->pass();
            return slow(url);
        },
        url, &receiver);
    held.reset();
    ASSERT_TRUE(waitUntil([&] { return gate->reached.load(); }));

    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(ProjectReading::letReadsEnd(QDeadlineTimer(200))) << "a hanging read counted as ended";
    EXPECT_GE(waited.elapsed(), 150) << "the limit was not waited out";
    EXPECT_FALSE(*gone);

    gate->release();
    EXPECT_TRUE(ProjectReading::letReadsEnd(QDeadlineTimer(60000)));
    EXPECT_TRUE(*gone) << "the read counted itself out before what it held was gone";
    EXPECT_EQ(ProjectReading::readsUnderWay(), 0);
    read.cancel();
}

} // namespace
