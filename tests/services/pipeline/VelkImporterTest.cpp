/*
 * Runs the importer against fake view models and compares the hooks it calls, in order, with
 * written-out lists. A test prepares a target, starts an import and waits for completion. During
 * the import, each logging hook appends a line to a HookLog that target and test share, so the
 * record can still be read after the target is deleted. FakeTarget makes its items on Qt's thread
 * pool, while AheadTarget returns promises that the test settles itself, which puts the finishing
 * order under the test's control. Running imports are counted across the whole process, so a test
 * must let that count fall to zero before the next one starts.
 */
#include "services/pipeline/VelkImporter.h"

#include "core/PlatformError.h"
#include "core/SettledPromise.h"
#include "core/VelkError.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using halyard::test::waitUntil;

QUrl file(const QString& name)
{
    // The path need not exist on disk: the fake targets read nothing but the file name from the
    // URL.
    return QUrl::fromLocalFile(QStringLiteral("/music/") + name);
}

QList<QUrl> files(const QStringList& names)
{
    QList<QUrl> urls;
    for (const QString& name : names)
        urls.append(file(name));
    return urls;
}

// Work left on the pool may run on after the test's application has gone.
bool onMainThread()
{
    const QCoreApplication* const app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// What the importer did, kept outside the target so that it outlives it.
struct HookLog
{
    // A plain list with no lock. The hooks belong on the main thread, and pool work writes here
    // only to report that something ran on the wrong thread.
    QStringList calls;
    std::exception_ptr error;
    bool completed = false;

    // A call from another thread is still recorded, but with a prefix, so it turns up as a
    // mismatch when the list is compared instead of passing unnoticed.
    void add(const QString& call)
    {
        calls.append(onMainThread() ? call : QStringLiteral("OFF THE MAIN THREAD: ") + call);
    }
};

// A view model as the importer sees it. Its items are texts: "made <file>"
// for a new one, "had <file>" for one onSingleBegin() answers with.
class FakeTarget : public QObject, public VelkImportable<QString>
{
public:
    // `fileCount` must equal the number of URLs handed to the importer, repeats included, because
    // onImportProgress() uses it as the denominator when it turns a float back into a fraction.
    explicit FakeTarget(std::shared_ptr<HookLog> log, qsizetype fileCount)
        : log_(std::move(log))
        , fileCount_(fileCount)
    {
    }

    // Files onSingleBegin() already has an item for.
    QSet<QString> existing;
    // The work done off the main thread for a file, when it is not the plain
    // "made <file>"; it may throw or wait.
    QHash<QString, std::function<QString()>> work;
    // Runs on the main thread when createItem() is called for a file.
    QHash<QString, std::function<void()>> whenCreating;
    // Hand back a future that knows nothing of the target.
    bool unboundFuture = false;

    QFuture<QString> createItem(const QUrl& url) override
    {
        const QString name = url.fileName();
        log_->add(QStringLiteral("create ") + name);
        // Runs before the work is queued, so a stop set here is in place while this item is still
        // being made.
        if (whenCreating.contains(name))
            whenCreating.value(name)();
        const auto job = work.value(name, [name] { return QStringLiteral("made ") + name; });
        // Copies the job and the log's shared pointer and leaves `this` out. The lambda may still
        // be running on a pool thread after a test has deleted the target, and then neither the
        // `work` table nor `log_` may be reached through it.
        const auto offMainThread = [job, log = log_] {
            if (onMainThread())
                log->add(QStringLiteral("item work ran on the main thread"));
            return job();
        };
        if (unboundFuture)
            return QtConcurrent::run(offMainThread);
        // The pool supplies the text and the last function turns it into the item. That function
        // must run on the main thread, which it checks itself; its complaint would be an extra
        // line in the log and break the expected list.
        return VelkImporter::makeItem(this, [offMainThread] { return QtConcurrent::run(offMainThread); },
                                      [log = log_](const QString& item) {
            if (!onMainThread())
                log->add(QStringLiteral("item built off the main thread"));
            return item;
        });
    }

    // An answer here takes the place of createItem(): the expected lists show "had b.mp3" ending
    // straight after its begin, with no create between. std::nullopt sends the file on to be made.
    std::optional<QString> onSingleBegin(const QUrl& url) override
    {
        const QString name = url.fileName();
        log_->add(QStringLiteral("begin ") + name);
        if (existing.contains(name))
            return QStringLiteral("had ") + name;
        return std::nullopt;
    }

    void onSingleEnd(const QString& item) override { log_->add(QStringLiteral("end ") + item); }

    bool isCancelled() const override { return cancelled_; }
    void setCancelled(bool cancelled) override { cancelled_ = cancelled; }

    void onImportStart() override { log_->add(QStringLiteral("start")); }

    // Written as the exact fraction it equals, so 1/3 means float(1) / float(3).
    void onImportProgress(float progress) override
    {
        // Exact comparison of floats works because both sides come from the same division: with
        // three files, the second step is float(2) / float(3) on either side. A progress value
        // computed in another way, such as by adding thirds, may match no fraction and is then
        // logged as a decimal, which fails the comparison.
        for (qsizetype done = 0; done <= fileCount_; ++done) {
            if (progress == float(done) / float(fileCount_)) {
                log_->add(QStringLiteral("progress %1/%2").arg(done).arg(fileCount_));
                return;
            }
        }
        log_->add(QStringLiteral("progress %1").arg(double(progress)));
    }

    void onImportComplete(const QList<QString>& items, const std::exception_ptr& error) override
    {
        QString call = QStringLiteral("complete [") + items.join(QStringLiteral(", ")) + QLatin1Char(']');
        if (error) {
            try {
                // An exception_ptr can only be looked into by throwing it again. Its description
                // joins the logged line, so one string comparison covers both the items delivered
                // and the error.
                std::rethrow_exception(error);
            } catch (const std::exception& caught) {
                call += QStringLiteral(" ") + localizedDescription(caught);
            }
        }
        log_->add(call);
        log_->error = error;
        // Set last, since the tests wait on this flag and then read `calls` and `error`.
        log_->completed = true;
    }

private:
    std::shared_ptr<HookLog> log_;
    qsizetype fileCount_;
    bool cancelled_ = false;
};

bool importsEnded()
{
    return waitUntil([] { return VelkImporter::runningImportCount() == 0; });
}

class VelkImporterTest : public ::testing::Test
{
protected:
    // Also runs when an ASSERT has left the test body early. An import still running would
    // otherwise spill into the next test, and some tests expect the running count to be zero at
    // once.
    void TearDown() override { EXPECT_TRUE(importsEnded()); }
};

TEST_F(VelkImporterTest, HooksComeInOrderOnTheMainThread)
{
    const QString cancelled = VelkError::userCancelled().localizedDescription();
    const QString failure = VelkError::toolRunFailed(QStringLiteral("not audio")).localizedDescription();
    struct Case
    {
        const char* name;
        QSet<QString> existing;
        QString failing;          // its item work throws
        QString cancelledDuring;  // the stop is asked while its item is made
        QStringList expected;
    };
    // The stop cases show where cancelling takes effect: between files. The item in hand still
    // ends and counts, so stopping during a.mp3 gives progress 1/3 and then the cancel error, with
    // b.mp3 never begun. Stopping during c.mp3 leaves no file to skip, and the import completes
    // with no error. A failing file has its begin and create but no end and no progress.
    const Case cases[] = {
        {"three new files", {}, {}, {},
         {"start", "begin a.mp3", "create a.mp3", "end made a.mp3", "progress 1/3",
          "begin b.mp3", "create b.mp3", "end made b.mp3", "progress 2/3",
          "begin c.mp3", "create c.mp3", "end made c.mp3", "progress 3/3",
          "complete [made a.mp3, made b.mp3, made c.mp3]"}},
        {"the second is already there", {"b.mp3"}, {}, {},
         {"start", "begin a.mp3", "create a.mp3", "end made a.mp3", "progress 1/3",
          "begin b.mp3", "end had b.mp3", "progress 2/3",
          "begin c.mp3", "create c.mp3", "end made c.mp3", "progress 3/3",
          "complete [made a.mp3, had b.mp3, made c.mp3]"}},
        {"the second fails", {}, "b.mp3", {},
         {"start", "begin a.mp3", "create a.mp3", "end made a.mp3", "progress 1/3",
          "begin b.mp3", "create b.mp3", "complete [made a.mp3] " + failure}},
        {"stopped while the first is made", {}, {}, "a.mp3",
         {"start", "begin a.mp3", "create a.mp3", "end made a.mp3", "progress 1/3",
          "complete [made a.mp3] " + cancelled}},
        {"stopped while the last is made", {}, {}, "c.mp3",
         {"start", "begin a.mp3", "create a.mp3", "end made a.mp3", "progress 1/3",
          "begin b.mp3", "create b.mp3", "end made b.mp3", "progress 2/3",
          "begin c.mp3", "create c.mp3", "end made c.mp3", "progress 3/3",
          "complete [made a.mp3, made b.mp3, made c.mp3]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<HookLog>();
        FakeTarget target(log, 3);
        // The target has to be fully prepared before importURLs(), because the hooks read these
        // tables as the import goes along.
        target.existing = c.existing;
        if (!c.failing.isEmpty())
            target.work.insert(c.failing, []() -> QString { throw VelkError::toolRunFailed(QStringLiteral("not audio")); });
        if (!c.cancelledDuring.isEmpty())
            target.whenCreating.insert(c.cancelledDuring, [&target] { target.setCancelled(true); });

        VelkImporter::importURLs(files({"a.mp3", "b.mp3", "c.mp3"}), &target);
        ASSERT_TRUE(waitUntil([&] { return log->completed; }));
        // `completed` is set inside the last hook, when the importer may not have finished its own
        // step yet. The target is a local of this loop, so the import has to be over before the
        // target goes out of scope.
        ASSERT_TRUE(importsEnded());
        EXPECT_EQ(log->calls, c.expected);
    }
}

TEST_F(VelkImporterTest, TheFailingFilesErrorArrivesUnchanged)
{
    struct Case
    {
        const char* name;
        std::function<QString()> work;
        // Each check catches just the type it expects. An exception that arrived as another type
        // would escape from the handler and fail the test, where a catch-all could hide the
        // change.
        std::function<void(const std::exception_ptr&)> check;
    };
    const Case cases[] = {
        {"the program's own error", []() -> QString { throw VelkError::toolRunFailed(QStringLiteral("exit 1")); },
         [](const std::exception_ptr& error) {
             try {
                 std::rethrow_exception(error);
             } catch (const VelkError& caught) {
                 EXPECT_EQ(caught, VelkError::toolRunFailed(QStringLiteral("exit 1")));
             }
         }},
        {"a platform error", []() -> QString { throw PlatformError(QStringLiteral("The file vanished.")); },
         [](const std::exception_ptr& error) {
             try {
                 std::rethrow_exception(error);
             } catch (const PlatformError& caught) {
                 EXPECT_EQ(caught.localizedDescription(), QStringLiteral("The file vanished."));
             }
         }},
        {"an error Qt does not know", []() -> QString { throw std::runtime_error("plain failure"); },
         [](const std::exception_ptr& error) {
             try {
                 std::rethrow_exception(error);
             } catch (const std::runtime_error& caught) {
                 EXPECT_STREQ(caught.what(), "plain failure");
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<HookLog>();
        FakeTarget target(log, 1);
        target.work.insert(QStringLiteral("a.mp3"), c.work);
        VelkImporter::importURL(file(QStringLiteral("a.mp3")), &target);
        ASSERT_TRUE(waitUntil([&] { return log->completed; }));
        // Must come before the check, as rethrowing a null exception_ptr is undefined.
        ASSERT_TRUE(log->error);
        c.check(log->error);
    }
}

// createItem() may also fail before it hands back a future.
class ThrowingTarget : public FakeTarget
{
public:
    using FakeTarget::FakeTarget;
    // Throws in the call itself and logs nothing, which is why the expected list below has a begin
    // for a.mp3 but no create.
    QFuture<QString> createItem(const QUrl&) override { throw VelkError::noAudioStream(); }
};

TEST_F(VelkImporterTest, AnErrorThrownWhileStartingTheItemEndsTheImport)
{
    auto log = std::make_shared<HookLog>();
    ThrowingTarget target(log, 2);
    VelkImporter::importURLs(files({"a.mp3", "b.mp3"}), &target);
    ASSERT_TRUE(waitUntil([&] { return log->completed; }));
    // The error takes the same way out as one from a future: onImportComplete() gets the items so
    // far, here none, and b.mp3 is never begun.
    EXPECT_EQ(log->calls, (QStringList{"start", "begin a.mp3",
                                       "complete [] " + VelkError::noAudioStream().localizedDescription()}));
}

TEST_F(VelkImporterTest, AStopAskedBeforeTheImportIsCleared)
{
    auto log = std::make_shared<HookLog>();
    FakeTarget target(log, 2);
    target.setCancelled(true);
    VelkImporter::importURLs(files({"a.mp3", "b.mp3"}), &target);
    ASSERT_TRUE(waitUntil([&] { return log->completed; }));
    // A leftover cancel flag would have ended the import early with the userCancelled text after
    // the bracket. Both items and a null error show that the flag was reset at the start.
    EXPECT_EQ(log->calls.last(), QStringLiteral("complete [made a.mp3, made b.mp3]"));
    EXPECT_FALSE(log->error);
}

TEST_F(VelkImporterTest, AnEmptyListStartsNothing)
{
    auto log = std::make_shared<HookLog>();
    FakeTarget target(log, 0);
    VelkImporter::importURLs({}, &target);
    EXPECT_EQ(VelkImporter::runningImportCount(), 0);
    // Gives a step that was queued by mistake the chance to run, so that the empty log means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log->calls.isEmpty());
}

TEST_F(VelkImporterTest, ATargetDestroyedMidImportIsNeverTouchedAgain)
{
    struct Case
    {
        const char* name;
        bool unboundFuture;
    };
    // The two kinds of future need separate cases. One from makeItem() is tied to the target,
    // while one straight from QtConcurrent::run() still delivers its result after the target has
    // gone, and the importer itself must then notice that there is no one to hand it to.
    const Case cases[] = {
        {"the item is built while the target lives", false},
        {"the item's future knows nothing of the target", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<HookLog>();
        auto gate = std::make_shared<QSemaphore>();
        auto* target = new FakeTarget(log, 3);
        target->unboundFuture = c.unboundFuture;
        // Holds b.mp3 on its pool thread until the gate opens. The ten-second limit keeps that
        // thread from blocking for good if the test leaves before the release.
        target->work.insert(QStringLiteral("b.mp3"), [gate] {
            gate->tryAcquire(1, 10000);
            return QStringLiteral("made b.mp3");
        });

        VelkImporter::importURLs(files({"a.mp3", "b.mp3", "c.mp3"}), target);
        ASSERT_TRUE(waitUntil([&] { return log->calls.contains(QStringLiteral("create b.mp3")); }));
        // Deleting first and releasing afterwards is the point of the test: the item can only
        // finish once its target is gone. In the opposite order the import might move on to "end
        // made b.mp3" before the delete.
        delete target;
        gate->release();
        ASSERT_TRUE(importsEnded());

        EXPECT_EQ(log->calls, (QStringList{"start", "begin a.mp3", "create a.mp3", "end made a.mp3", "progress 1/3",
                                           "begin b.mp3", "create b.mp3"}));
    }
}

TEST_F(VelkImporterTest, ATargetDestroyedBeforeTheFirstStepGetsNoHook)
{
    auto log = std::make_shared<HookLog>();
    auto* target = new FakeTarget(log, 1);
    VelkImporter::importURL(file(QStringLiteral("a.mp3")), target);
    // The import's first step waits for the main thread, which is busy here.
    delete target;
    ASSERT_TRUE(importsEnded());
    EXPECT_TRUE(log->calls.isEmpty());
}

TEST_F(VelkImporterTest, DropsImportTheirLocalFilesOnly)
{
    const QUrl web(QStringLiteral("https://example.com/a.mp3"));
    // QUrl::isLocalFile() accepts any file: URL, even one naming a host, so this entry pins a
    // narrower rule: a share on a server does not count as a local file. The relative URL fails
    // for having no scheme.
    const QUrl share(QStringLiteral("file://server/share/b.mp3"));
    const QUrl relative(QStringLiteral("c.mp3"));
    struct Case
    {
        const char* name;
        QList<QUrl> dropped;
        bool accepted;
        QStringList begun;
    };
    const Case cases[] = {
        {"nothing", {}, false, {}},
        {"no local file", {web, share, relative, QUrl()}, false, {}},
        {"one file among other things", {web, file("x.mp3"), relative}, true, {"begin x.mp3"}},
        {"files keep their order", {file("z.mp3"), share, file("y.wav")}, true, {"begin z.mp3", "begin y.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<HookLog>();
        // The count is that of the files expected to be imported, not of the URLs dropped, since
        // the filtered-out ones take no part in the progress.
        FakeTarget target(log, c.begun.size());
        EXPECT_EQ(VelkImporter::containsFileURL(c.dropped), c.accepted);
        EXPECT_EQ(VelkImporter::handleDrop(c.dropped, &target), c.accepted);
        // A refused drop never reaches onImportComplete(), so waiting for `completed` here would
        // only run into the timeout.
        if (!c.accepted) {
            EXPECT_EQ(VelkImporter::runningImportCount(), 0);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return log->completed; }));
        EXPECT_EQ(log->calls.filter(QStringLiteral("begin ")), c.begun);
    }
}

} // namespace

namespace {

// A target whose items are made ahead of their turn and end when the test
// says, in any order: the hooks are logged as FakeTarget logs them, the
// creations apart.
class AheadTarget : public FakeTarget
{
public:
    using FakeTarget::FakeTarget;

    QStringList created;
    // Keyed by file name, so making the same name a second time would replace the first promise.
    // `created` keeps every call in order and would show such a repeat.
    QHash<QString, std::shared_ptr<SettledPromise<QString>>> making;
    qsizetype mostAtOnce = 0;
    // Called in onSingleEnd() for the file named.
    QHash<QString, std::function<void()>> whenEnding;

    // Walks through all promises made so far and counts those not yet finished, so items already
    // settled but still waiting for their turn are left out.
    qsizetype unsettled() const
    {
        return std::count_if(making.cbegin(), making.cend(), [](const auto& item) { return !item->isFinished(); });
    }

    // The item must have been created already: for an unknown name value() gives a null pointer.
    // The loops in the tests therefore pick names from `making` or `created`.
    void finish(const QString& name) { making.value(name)->succeed(QStringLiteral("made ") + name); }
    void fail(const QString& name) { making.value(name)->fail(std::make_exception_ptr(VelkError::noAudioStream())); }

    QFuture<QString> createItem(const QUrl& url) override
    {
        const QString name = url.fileName();
        created.append(name);
        auto item = std::make_shared<SettledPromise<QString>>();
        making.insert(name, item);
        // Taken after the insert, so the new item is part of the peak.
        mostAtOnce = std::max(mostAtOnce, unsettled());
        return item->future();
    }

    // Answers from `existing`, which onSingleEnd() adds to, so a file changes from true to false
    // once it has ended.
    bool mayMakeAhead(const QUrl& url) const override { return !existing.contains(url.fileName()); }

    void onSingleEnd(const QString& item) override
    {
        FakeTarget::onSingleEnd(item);
        // Drops the first word and keeps the rest: both "made a.mp3" and "had a.mp3" give "a.mp3".
        // Recording it makes a later occurrence of the same file come back as "had" from
        // onSingleBegin().
        const QString name = item.section(QLatin1Char(' '), 1);
        existing.insert(name);
        if (whenEnding.contains(name))
            whenEnding.value(name)();
    }
};

// Has to give the same text as FakeTarget::onImportProgress().
QString fraction(int done, int count)
{
    return QStringLiteral("progress %1/%2").arg(done).arg(count);
}

// The hooks a one-at-a-time import gives for new files, up to `count` ended.
QStringList oneAtATime(const QStringList& names, int ended)
{
    QStringList calls{"start"};
    for (int i = 0; i < ended; ++i)
        calls << "begin " + names[i] << "end made " + names[i] << fraction(i + 1, int(names.size()));
    return calls;
}

TEST_F(VelkImporterTest, ItemsMadeAheadEndInAnyOrderAndTheHooksKeepTheirs)
{
    const QStringList names{"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"};
    const QString noAudio = VelkError::noAudioStream().localizedDescription();
    const QString cancelled = VelkError::userCancelled().localizedDescription();
    struct Case
    {
        const char* name;
        QStringList endOrder;       // the items end in this order
        QString failing;            // its item fails
        QString stopWhenEnded;      // the stop is asked when this file ends
        QStringList expectedTail;   // after the hooks of the files that ended
        int endedInOrder;
    };
    // In the second case, with all five being made, c.mp3 fails before b.mp3 has ended. Its error
    // has to wait its turn: b.mp3 still ends, c.mp3 begins, and only then does the import complete
    // with the error. In the third case the stop comes from inside b.mp3's end hook, so progress
    // 2/5 is still reported, while the finished c, d and e are not used.
    const Case cases[] = {
        {"last to first", {"e.mp3", "d.mp3", "c.mp3", "b.mp3", "a.mp3"}, {}, {},
         {"complete [made a.mp3, made b.mp3, made c.mp3, made d.mp3, made e.mp3]"}, 5},
        {"the third fails after the fourth and fifth ended", {"e.mp3", "d.mp3", "a.mp3", "c.mp3", "b.mp3"}, "c.mp3", {},
         {"begin c.mp3", "complete [made a.mp3, made b.mp3] " + noAudio}, 2},
        {"stopped as the second ends, the later ones ready", {"e.mp3", "d.mp3", "c.mp3", "a.mp3", "b.mp3"}, {},
         "b.mp3", {"complete [made a.mp3, made b.mp3] " + cancelled}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<HookLog>();
        AheadTarget target(log, names.size());
        if (!c.stopWhenEnded.isEmpty())
            target.whenEnding.insert(c.stopWhenEnded, [&target] { target.setCancelled(true); });
        QList<QUrl> urls = files(names);
        VelkImporter::importURLs(urls, &target);
        // Items start a few a turn: all that may be made at once are, before
        // any ends.
        const qsizetype atOnce = std::min<qsizetype>(names.size(), VelkImporter::aheadLimit());
        ASSERT_TRUE(waitUntil([&] { return target.unsettled() == atOnce; }));
        // On a machine with few cores fewer items are made ahead: each step
        // ends the first item of the order that is being made by then.
        QStringList toEnd = c.endOrder;
        // With a limit of two, only a.mp3 and b.mp3 are being made at first. For the order e, d,
        // c, b, a the search then passes over three names and picks b.mp3.
        const auto firstBeingMade = [&] {
            return std::find_if(toEnd.cbegin(), toEnd.cend(),
                                [&](const QString& name) { return target.making.contains(name); });
        };
        while (!toEnd.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return firstBeingMade() != toEnd.cend() || log->completed; }));
            if (log->completed)
                break;
            // A copy, since the next line removes the element it was read from.
            const QString name = *firstBeingMade();
            toEnd.removeOne(name);
            if (name == c.failing)
                target.fail(name);
            else
                target.finish(name);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(waitUntil([&] { return log->completed; }));
        ASSERT_TRUE(importsEnded());

        EXPECT_EQ(log->calls, oneAtATime(names, c.endedInOrder) + c.expectedTail);
        EXPECT_EQ(target.mostAtOnce, atOnce);
        // Every item the import made and did not use was let go of.
        for (auto item = target.making.cbegin(); item != target.making.cend(); ++item) {
            if (!item.value()->isFinished()) {
                EXPECT_TRUE(item.value()->isCanceled()) << item.key().toStdString();
            }
        }
    }
}

TEST_F(VelkImporterTest, AFileAlreadyThereIsNeitherMadeAheadNorMadeAgain)
{
    struct Case
    {
        const char* name;
        QStringList urls;
        QSet<QString> existing;
        QStringList expectedCreated;
        QString expectedComplete;
    };
    // In the second case mayMakeAhead() goes on answering true for the later a.mp3 until the first
    // one has ended, so a single creation does not follow from that hook alone. The repeat still
    // gets its own begin and its own place in the result, as "had a.mp3".
    const Case cases[] = {
        {"already in the list", {"a.mp3", "b.mp3", "c.mp3"}, {"b.mp3"}, {"a.mp3", "c.mp3"},
         "complete [made a.mp3, had b.mp3, made c.mp3]"},
        {"twice in the import", {"a.mp3", "b.mp3", "a.mp3", "c.mp3"}, {}, {"a.mp3", "b.mp3", "c.mp3"},
         "complete [made a.mp3, made b.mp3, had a.mp3, made c.mp3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<HookLog>();
        AheadTarget target(log, c.urls.size());
        target.existing = c.existing;
        VelkImporter::importURLs(files(c.urls), &target);
        while (!log->completed) {
            ASSERT_TRUE(waitUntil([&] { return target.unsettled() > 0 || log->completed; }));
            // The latest first.
            for (qsizetype i = target.created.size() - 1; i >= 0; --i) {
                if (!target.making.value(target.created[i])->isFinished())
                    target.finish(target.created[i]);
            }
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(importsEnded());
        EXPECT_EQ(target.created, c.expectedCreated);
        EXPECT_EQ(log->calls.filter(QStringLiteral("begin ")).size(), c.urls.size());
        EXPECT_EQ(log->calls.last(), c.expectedComplete);
    }
}

TEST_F(VelkImporterTest, AnItemMadeAheadStopsItsWorkWhenLetGo)
{
    // makeItem() hands its work a tick that answers true once the item's
    // future is cancelled, and the target's going does the same.
    struct Case
    {
        const char* name;
        bool destroyTarget;
    };
    for (const Case& c : {Case{"the item's future cancelled", false}, Case{"the target destroyed", true}}) {
        SCOPED_TRACE(c.name);
        auto* target = new QObject;
        auto stop = std::make_shared<ToolTick>();
        auto work = std::make_shared<SettledPromise<int>>();
        QFuture<QString> item = VelkImporter::makeItem(
            target,
            [stop, work](const ToolTick& tick) {
                *stop = tick;
                return work->future();
            },
            [](int value) { return QString::number(value); });
        // The tick being set already shows that makeItem() started the work within the call,
        // without waiting for the event loop.
        ASSERT_TRUE(*stop);
        EXPECT_FALSE((*stop)(0));
        if (c.destroyTarget)
            delete target;
        else
            item.cancel();
        EXPECT_TRUE((*stop)(0.2));
        // The work may well succeed after it was told to stop. That late result must not come
        // through as an item.
        work->succeed(1);
        QCoreApplication::processEvents();
        // Several end states are allowed: the future may be invalid, unfinished or cancelled.
        // Ruled out is only a finished, uncancelled future that holds a result.
        EXPECT_FALSE(item.isValid() && item.isFinished() && !item.isCanceled() && item.resultCount() > 0);
        if (!c.destroyTarget)
            delete target;
    }
}

TEST_F(VelkImporterTest, ItemsMadeAheadAreCappedAndStartedTwoATurn)
{
    struct Case
    {
        const char* name;
        qsizetype limit;
    };
    // The limit as this machine sets it, and as one with many processors.
    const Case cases[] = {{"this machine", VelkImporter::aheadLimit()}, {"64 processors", VelkImporter::aheadLimitFor(64)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        // Forty files are well above the highest limit of eight, so it is the cap and not the end
        // of the list that stops the creations.
        for (int i = 0; i < 40; ++i)
            names << QStringLiteral("%1.mp3").arg(i);
        auto log = std::make_shared<HookLog>();
        AheadTarget target(log, names.size());
        VelkImporter::importURLs(files(names), &target, c.limit);
        // Turn by turn: each pass of the event loop starts two at most, until
        // the limit is reached, and no more start while none ends.
        qsizetype mostInATurn = 0;
        // Far more turns than needed: at two a turn, a limit of eight is reached in four turns
        // that start something. The remaining turns show that nothing more starts while no item
        // ends.
        for (int turn = 0; turn < 200; ++turn) {
            const qsizetype before = target.created.size();
            QCoreApplication::processEvents();
            mostInATurn = std::max(mostInATurn, target.created.size() - before);
        }
        EXPECT_LE(mostInATurn, 2);
        EXPECT_EQ(target.created.size(), c.limit);
        EXPECT_EQ(target.mostAtOnce, c.limit);

        // Ending them all lets the rest through, still capped.
        while (!log->completed) {
            ASSERT_TRUE(waitUntil([&] { return target.unsettled() > 0 || log->completed; }));
            for (const QString& name : std::as_const(target.created)) {
                if (!target.making.value(name)->isFinished())
                    target.finish(name);
            }
            // Read after the items were settled, so the difference covers just what this one pass
            // of the event loop started.
            const qsizetype before = target.created.size();
            QCoreApplication::processEvents();
            mostInATurn = std::max(mostInATurn, target.created.size() - before);
        }
        EXPECT_LE(mostInATurn, 2);
        EXPECT_LE(target.mostAtOnce, c.limit);
        QStringList made;
        for (const QString& name : std::as_const(names))
            made << "made " + name;
        EXPECT_EQ(log->calls.last(), "complete [" + made.join(", ") + "]");
    }
}

TEST(VelkImporterLimit, OneItemAProcessorBetweenTwoAndEight)
{
    // The processor count is held between two and eight: 0 and 1 are raised to 2, 3 stays 3, and 9
    // and 64 come down to 8. Values on both sides of each bound are listed, so a bound that moves
    // by one shows up.
    const QList<std::pair<int, qsizetype>> cases{{0, 2}, {1, 2}, {2, 2}, {3, 3}, {8, 8}, {9, 8}, {64, 8}};
    for (const auto& [processors, limit] : cases)
        EXPECT_EQ(VelkImporter::aheadLimitFor(processors), limit) << processors;
    EXPECT_EQ(VelkImporter::aheadLimit(), VelkImporter::aheadLimitFor(QThread::idealThreadCount()));
}

} // namespace
