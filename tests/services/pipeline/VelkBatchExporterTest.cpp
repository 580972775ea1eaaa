/*
 * Checks how a list of exports runs one after another: fractions add up to one overall fraction,
 * each item takes a slot from a provider and gives it back, and errors, cancelling and destruction
 * must not leak a slot. One fake item works from a timer on the event loop, another reports from a
 * worker thread, and a fake provider counts what it is asked. The batch moves on while events are
 * handled, so a test typically holds an item or empties the pool, waits for a known state, changes
 * one thing and looks at the outcome. The last tests run single exports and look at which thread
 * receives the reports.
 */
#include "services/pipeline/VelkBatchExporter.h"
#include "services/pipeline/VelkExporter.h"

#include "core/SettledPromise.h"
#include "core/VelkError.h"
#include "platform/MainThread.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QDeadlineTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

namespace {

using halyard::test::waitUntil;

// Writes its name to the destination, reporting the scripted fractions on the
// way from the main thread, as the converter's items do from their tool run's
// ticks; fails when told to. One export at a time.
class FakeItem final : public VelkExportable
{
public:
    // In the initializer list the argument name means the parameter, not the member it fills.
    explicit FakeItem(QString name, QList<float> fractions = {}, bool fails = false)
        : name(std::move(name))
        , fractions_(std::move(fractions))
        , fails_(fails)
    {
        pace_.setInterval(1);
        // The lambda holds a plain this, which is sound because the timer is a member: its
        // connection ends together with the item.
        QObject::connect(&pace_, &QTimer::timeout, [this] { step(); });
    }

    QFuture<void> exportTo(const QUrl& destination, const VelkExportProgress& progress) override
    {
        destination_ = destination;
        progress_ = progress;
        reported_ = false;
        // A new promise for each export, since the previous one is already settled once an export
        // has ended.
        done_ = std::make_shared<SettledPromise<void>>();
        // The work begins on a later turn of the event loop, as a tool run does.
        pace_.start();
        return done_->future();
    }

    const QString name;
    // Held while set, for exports that must be under way.
    bool holdExport = false;
    bool exported = false;
    // What the progress function returned, one entry per reported fraction and in the same order.
    std::vector<bool> answers;

private:
    // Runs on each tick of the timer. The fractions are reported on the first tick alone; while
    // the export is held the timer keeps running, so clearing holdExport takes effect at the next
    // tick without a further call.
    void step()
    {
        if (!reported_) {
            reported_ = true;
            for (const float fraction : fractions_)
                answers.push_back(progress_(fraction));
        }
        if (holdExport)
            return;
        // Stopped before the promise is settled, or the next tick would try to settle it again.
        pace_.stop();
        if (fails_) {
            // The error carries the item's name, which lets a test tell which item made the batch
            // fail.
            done_->fail(std::make_exception_ptr(VelkError::toolRunFailed(name)));
            return;
        }
        QFile file(destination_.toLocalFile());
        if (file.open(QIODevice::WriteOnly))
            file.write(name.toUtf8());
        exported = true;
        done_->succeed();
    }

    QList<float> fractions_;
    bool fails_;
    QTimer pace_;
    QUrl destination_;
    VelkExportProgress progress_;
    bool reported_ = false;
    std::shared_ptr<SettledPromise<void>> done_;
};

// Reports from a thread of its own, as an item working off the main thread
// would: once, then again and again until it hears that it is to stop.
class WorkerItem final : public VelkExportable
{
public:
    QFuture<void> exportTo(const QUrl&, const VelkExportProgress& progress) override
    {
        // The progress function is copied because the worker may outlast the reference it came by.
        // The item itself is held by a plain pointer and must outlive the run.
        return QtConcurrent::run([this, progress] {
            firstAnswer = progress(0.5f);
            // Set after firstAnswer, so a thread that sees this flag can rely on the answer being
            // stored.
            firstReported = true;
            // Bounds the loop, so that a worker which never hears a stop still ends; toldToStop
            // then stays false and the test can say so.
            const QDeadlineTimer limit(10000);
            while (!limit.hasExpired() && !progress(0.75f))
                QThread::msleep(1);
            toldToStop = !limit.hasExpired();
        });
    }

    // These are written on the worker's thread and read on the test's, hence atomic.
    std::atomic<bool> firstReported{false};
    std::atomic<bool> firstAnswer{false};
    std::atomic<bool> toldToStop{false};
};

// A slot pool whose free slots the test sets; it counts what it is asked.
class FakeProvider final : public VelkResourceProvider
{
public:
    explicit FakeProvider(int free = 1) : free(free) {}

    bool acquireResource() override
    {
        // Counts refused requests too, which is how the tests see that a waiting batch keeps
        // asking.
        ++attempts;
        if (free == 0)
            return false;
        --free;
        ++granted;
        return true;
    }
    void releaseResource() override
    {
        // Adds without a limit, so a slot given back twice would leave free above its starting
        // number and show up in the tests.
        ++free;
        ++released;
    }

    int free;
    int attempts = 0;
    int granted = 0;
    int released = 0;
};

class VelkBatchExporterTest : public ::testing::Test
{
protected:
    QUrl destination(const FakeItem& item) const
    {
        return QUrl::fromLocalFile(QDir(folder_.path()).filePath(item.name + ".out"));
    }
    VelkBatchExporter<FakeItem>::UrlProvider urls()
    {
        return [this](qsizetype, FakeItem& item) { return destination(item); };
    }
    bool written(const FakeItem& item) const { return QFile::exists(destination(item).toLocalFile()); }

    // Waits for the batch; its error's text, or nothing when it succeeded.
    static std::optional<QString> outcome(QFuture<void> future)
    {
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
        try {
            future.waitForFinished();
        } catch (const VelkError& error) {
            return error.localizedDescription();
        }
        return std::nullopt;
    }

    QTemporaryDir folder_;
    VelkBatchExporter<FakeItem> exporter_;
};

TEST_F(VelkBatchExporterTest, AddsTheItemsFractionsUpIntoOneOverallFraction)
{
    FakeItem first("first", {0.0f, 1.0f});
    FakeItem second("second", {0.5f});
    FakeItem third("third", {0.25f, 1.0f});
    QList<float> overall;
    QList<qsizetype> positions;
    const QFuture<void> batch = exporter_.exportAll(
        {&first, &second, &third},
        [&](qsizetype index, FakeItem& item) {
            positions.append(index);
            return destination(item);
        },
        [&](float fraction) {
            EXPECT_TRUE(MainThread::isCurrent());
            overall.append(fraction);
            // The third item's fractions of 0.25 and 1 become 0.75 and 1 overall, so it hears
            // false and then true.
            return fraction > 0.9f; // what the item hears back
        });
    EXPECT_EQ(outcome(batch), std::nullopt);

    // Overall is the item's position plus its own fraction, divided by the count: the second
    // item's 0.5 gives (1 + 0.5) / 3 = 0.5. That item never reports 1, yet the third starts from
    // 2/3, because an ended item counts as whole.
    const QList<float> expected{0.0f, 1.0f / 3.0f, 1.0f / 3.0f + 0.5f / 3.0f, 2.0f / 3.0f + 0.25f / 3.0f, 1.0f};
    ASSERT_EQ(overall.size(), expected.size()) << "no extra report of 1 at the end";
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(overall[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(overall[2], 0.5f);
    EXPECT_EQ(positions, (QList<qsizetype>{0, 1, 2}));
    EXPECT_EQ(third.answers, (std::vector<bool>{false, true})) << "the answer goes back to the item";
    for (const FakeItem* item : {&first, &second, &third})
        EXPECT_TRUE(written(*item)) << item->name.toStdString();
}

TEST_F(VelkBatchExporterTest, AnEmptyListEndsAtOnceCallingNothing)
{
    auto provider = std::make_shared<FakeProvider>();
    exporter_.setResourceProvider(provider);
    bool called = false;
    const QFuture<void> batch = exporter_.exportAll(
        {}, [&](qsizetype, FakeItem&) { called = true; return QUrl(); },
        [&](float) { called = true; return false; });
    // Checked before any event is handled, so the future must already be finished when exportAll
    // returns.
    EXPECT_TRUE(batch.isFinished());
    EXPECT_EQ(outcome(batch), std::nullopt);
    EXPECT_FALSE(called);
    EXPECT_EQ(provider->attempts, 0);
}

TEST_F(VelkBatchExporterTest, WithoutAProviderNoSlotIsAskedFor)
{
    FakeItem only("only");
    auto provider = std::make_shared<FakeProvider>();
    exporter_.setResourceProvider(provider);
    // Drops the last strong reference. The exporter keeps only a weak one, so its getter returns
    // null from here on.
    provider.reset(); // gone: as if none were set
    EXPECT_EQ(exporter_.resourceProvider(), nullptr);
    EXPECT_EQ(outcome(exporter_.exportAll({&only}, urls(), {})), std::nullopt);
    EXPECT_TRUE(written(only));
}

TEST_F(VelkBatchExporterTest, EachItemTakesASlotAndGivesItBackWhetherItFailsOrNot)
{
    // The grants include the item that fails, and the releases must match them; the item behind it
    // takes no slot at all.
    struct Case { const char* what; bool secondFails; int granted; std::optional<QString> error; };
    const Case cases[] = {
        {"all succeed", false, 3, std::nullopt},
        {"the second fails and the third never starts", true, 2, VelkError::toolRunFailed("b").localizedDescription()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeItem a("a"), b("b", {}, c.secondFails), d("d");
        auto provider = std::make_shared<FakeProvider>(1);
        exporter_.setResourceProvider(provider);
        EXPECT_EQ(outcome(exporter_.exportAll({&a, &b, &d}, urls(), {})), c.error);
        EXPECT_EQ(provider->granted, c.granted);
        EXPECT_EQ(provider->released, c.granted);
        EXPECT_EQ(provider->free, 1);
        EXPECT_EQ(written(d), !c.secondFails);
        // The cases share a folder and the item names, so a file left by the first case would make
        // the second look as if the third item had run.
        QFile::remove(destination(a).toLocalFile());
        QFile::remove(destination(d).toLocalFile());
    }
}

TEST_F(VelkBatchExporterTest, AFailingDestinationEndsTheBatchAfterGivingTheSlotBack)
{
    FakeItem first("first"), second("second"), third("third");
    auto provider = std::make_shared<FakeProvider>(1);
    exporter_.setResourceProvider(provider);
    const QFuture<void> batch = exporter_.exportAll(
        {&first, &second, &third},
        [&](qsizetype index, FakeItem& item) {
            // The first item's export has succeeded by now, so the batch has both a file that must
            // stay and items that must not start.
            if (index == 1)
                throw VelkError::outputFolderNotConfigured();
            return destination(item);
        },
        {});
    EXPECT_EQ(outcome(batch), VelkError::outputFolderNotConfigured().localizedDescription());
    EXPECT_TRUE(written(first)) << "the first item's file stays";
    EXPECT_FALSE(second.exported);
    EXPECT_FALSE(third.exported);
    // Two grants for one finished export: the slot is taken before the destination is asked for,
    // so the throw happens while a slot is held and must still give it back.
    EXPECT_EQ(provider->granted, 2);
    EXPECT_EQ(provider->released, 2);
}

TEST_F(VelkBatchExporterTest, WaitsForAFreeSlotByAskingAgainUntilOneIsReleased)
{
    FakeItem only("only");
    auto provider = std::make_shared<FakeProvider>(0);
    exporter_.setResourceProvider(provider);
    const QFuture<void> batch = exporter_.exportAll({&only}, urls(), {});

    ASSERT_TRUE(waitUntil([&] { return provider->attempts >= 3; })) << "it asks again while it waits";
    EXPECT_FALSE(batch.isFinished());
    EXPECT_FALSE(only.exported);

    // The number is changed directly and nothing is announced, so the batch can find the slot only
    // by asking again.
    provider->free = 1; // another job gives its slot back
    EXPECT_EQ(outcome(batch), std::nullopt);
    EXPECT_TRUE(written(only));
    EXPECT_EQ(provider->granted, 1);
    EXPECT_EQ(provider->released, 1);
}

TEST_F(VelkBatchExporterTest, CancellingWhileWaitingForASlotEndsTheBatchHoldingNone)
{
    FakeItem only("only");
    auto provider = std::make_shared<FakeProvider>(0);
    exporter_.setResourceProvider(provider);
    QFuture<void> batch = exporter_.exportAll({&only}, urls(), {});
    ASSERT_TRUE(waitUntil([&] { return provider->attempts >= 1; }));

    batch.cancel();
    ASSERT_TRUE(waitUntil([&] { return batch.isFinished(); }));
    EXPECT_TRUE(batch.isCanceled());
    // Taken once the batch has finished; from here on the number must stay the same.
    const int attempts = provider->attempts;
    // With a slot now free, a leftover retry would succeed and show up in granted as well.
    provider->free = 1;
    // The condition never holds, so this simply keeps handling events for two retry intervals,
    // time enough for a leftover retry to fire.
    waitUntil([] { return false; }, 2 * VelkBatchExporterBase::slotRetryMs);
    EXPECT_EQ(provider->attempts, attempts) << "it stopped asking";
    EXPECT_EQ(provider->granted, 0);
    EXPECT_FALSE(only.exported);
}

TEST_F(VelkBatchExporterTest, CancellingDuringAnExportStartsNoFurtherItem)
{
    FakeItem first("first"), second("second");
    first.holdExport = true;
    auto provider = std::make_shared<FakeProvider>(1);
    exporter_.setResourceProvider(provider);
    QFuture<void> batch = exporter_.exportAll({&first, &second}, urls(), {});
    // A grant shows that the first item's turn has come; with holdExport set it cannot end before
    // the cancel.
    ASSERT_TRUE(waitUntil([&] { return provider->granted == 1; }));

    batch.cancel();
    first.holdExport = false;
    ASSERT_TRUE(waitUntil([&] { return batch.isFinished(); }));
    EXPECT_TRUE(batch.isCanceled());
    // Checked without a further wait: the batch must not count as finished until the running
    // export has ended.
    EXPECT_TRUE(written(first)) << "the export under way ends as it would";
    EXPECT_FALSE(second.exported);
    EXPECT_EQ(provider->released, 1);
}

TEST_F(VelkBatchExporterTest, TheSlotGoesBackToTheProviderThatGrantedIt)
{
    FakeItem first("first"), second("second");
    first.holdExport = true;
    auto granting = std::make_shared<FakeProvider>(1);
    auto later = std::make_shared<FakeProvider>(1);
    exporter_.setResourceProvider(granting);
    const QFuture<void> batch = exporter_.exportAll({&first, &second}, urls(), {});
    ASSERT_TRUE(waitUntil([&] { return granting->granted == 1; }));

    // The slot of the running export must still go back to the earlier provider; the new one is
    // asked from the next item on.
    exporter_.setResourceProvider(later); // changed while the first item exports
    first.holdExport = false;
    EXPECT_EQ(outcome(batch), std::nullopt);
    EXPECT_EQ(granting->released, 1);
    EXPECT_EQ(granting->free, 1);
    EXPECT_EQ(later->granted, 1) << "the second item's slot came from the new provider";
    EXPECT_EQ(later->released, 1);
    EXPECT_EQ(later->free, 1);

    // A provider that goes away while its slot is held gets nothing back, and
    // the batch carries on without one.
    FakeItem third("third");
    third.holdExport = true;
    auto vanishing = std::make_shared<FakeProvider>(1);
    exporter_.setResourceProvider(vanishing);
    const QFuture<void> next = exporter_.exportAll({&third}, urls(), {});
    ASSERT_TRUE(waitUntil([&] { return vanishing->granted == 1; }));
    // The provider goes while its slot is out. The release then has nobody to go to and must be
    // skipped without ending the batch in an error.
    vanishing.reset();
    third.holdExport = false;
    EXPECT_EQ(outcome(next), std::nullopt);
}

TEST_F(VelkBatchExporterTest, AnExporterDestroyedMidExportReleasesTheSlotWhenTheExportEnds)
{
    FakeItem first("first");
    first.holdExport = true;
    auto provider = std::make_shared<FakeProvider>(1);
    QFuture<void> batch;
    {
        // Declared in an inner scope so that it is destroyed while the export is held; the item
        // and the provider live on outside it.
        VelkBatchExporter<FakeItem> exporter;
        exporter.setResourceProvider(provider);
        batch = exporter.exportAll({&first}, urls(), {});
        ASSERT_TRUE(waitUntil([&] { return provider->granted == 1; }));
    }
    // The future is cancelled at once by the destruction, although the export itself goes on and
    // keeps its slot until it ends.
    EXPECT_TRUE(batch.isCanceled());
    EXPECT_EQ(provider->released, 0) << "the export still runs";
    first.holdExport = false;
    ASSERT_TRUE(waitUntil([&] { return provider->released == 1; }));
}

TEST(VelkExporter, ReportsOnTheMainThreadAndHandsTheAnswerBack)
{
    QTemporaryDir folder;
    FakeItem item("single", {0.5f});
    std::vector<bool> reportedOnMain;
    const QUrl target = QUrl::fromLocalFile(QDir(folder.path()).filePath("single.out"));
    const QFuture<void> run = VelkExporter::run(item, target, [&](float fraction) {
        // Joins both conditions in one value, so the single expected true stands for the right
        // thread and the right fraction.
        reportedOnMain.push_back(MainThread::isCurrent() && fraction == 0.5f);
        return true;
    });
    ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
    EXPECT_EQ(reportedOnMain, std::vector<bool>{true});
    EXPECT_EQ(item.answers, std::vector<bool>{true});
    EXPECT_TRUE(QFile::exists(target.toLocalFile()));

    FakeItem failing("failing", {}, true);
    QFuture<void> failed = VelkExporter::run(failing, target, {});
    ASSERT_TRUE(waitUntil([&] { return failed.isFinished(); }));
    // The failure is kept in the future and thrown when it is waited for; run() itself returned
    // normally.
    EXPECT_THROW(failed.waitForFinished(), VelkError);
}

// A report from another thread never waits for the main thread: it is taken
// there by a queued call, and the answer given there reaches a later report.
TEST(VelkExporter, AReportFromAWorkerIsQueuedAndAnsweredWithTheLastAnswer)
{
    WorkerItem item;
    // Held by the reports too: one queued before the run ended may be taken
    // after this test is over.
    struct Seen
    {
        QList<float> fractions;
        bool allOnMain = true;
    };
    const auto reports = std::make_shared<Seen>();
    const QFuture<void> run = VelkExporter::run(item, QUrl::fromLocalFile("/nowhere.out"), [reports](float fraction) {
        reports->allOnMain = reports->allOnMain && MainThread::isCurrent();
        reports->fractions.append(fraction);
        return true;
    });
    // The main thread handles no events here, yet the worker's report returns.
    const QDeadlineTimer limit(10000);
    // Sleeps instead of calling waitUntil, which would handle events and so take the queued report
    // that must still be pending here.
    while (!item.firstReported && !limit.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(item.firstReported.load()) << "the report waited for the main thread";
    // A report returns the last answer given so far, and false when there is none.
    EXPECT_FALSE(item.firstAnswer.load()) << "no answer was given yet";

    // Events are handled again, so the queued reports are taken and their true reaches a later
    // report of the worker. The 20 seconds exceed the worker's own limit of 10, so a worker that
    // hears nothing fails at the check below and not by a timeout here.
    ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }, 20000));
    EXPECT_TRUE(item.toldToStop.load());
    EXPECT_TRUE(reports->allOnMain);
    ASSERT_FALSE(reports->fractions.isEmpty());
    // The worker's very first report must also be the first one taken, so the queue keeps their
    // order.
    EXPECT_EQ(reports->fractions.first(), 0.5f);
}

} // namespace
