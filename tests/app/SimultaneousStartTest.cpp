#include "support/TestEnvironment.h"
#include "support/TestPrograms.h"

#include "app/InstanceRole.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <latch>
#include <memory>
#include <vector>

namespace {

using halyard::test::waitUntil;

// One start, as the scenario program makes it, and what it said so far.
class Start
{
public:
    Start(const QProcessEnvironment& environment, const QString& barrier, const QString& project)
    {
        process_.setProcessEnvironment(environment);
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.start(QStringLiteral(HALYARD_INSTANCE_START_SCENARIO), {barrier, project});
    }

    ~Start()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    QString said()
    {
        said_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
        return said_;
    }
    bool hasSaid(const QString& line) { return said().split(QLatin1Char('\n')).contains(line); }
    bool hasEnded() const { return process_.state() == QProcess::NotRunning; }
    // Ended by itself, with status 0.
    bool endedWell() const
    {
        return hasEnded() && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QString said_;
};

class SimultaneousStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    }

    // A runtime folder of its own, as the session gives one.
    QString freshRuntimeFolder(int round)
    {
        const QString folder = home.filePath(QStringLiteral("runtime-%1").arg(round));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        return folder;
    }

    // The FIFO the starts wait at. Held open here from before any start
    // until the round is over: a start that reaches the barrier late (it
    // said "waiting" and was then kept from the processor) still finds a
    // writer, and its share of the release waiting for it.
    class Barrier
    {
    public:
        explicit Barrier(const QString& path)
            : path_(path)
        {
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // Read and write: opening does not wait for a reader.
            fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
            EXPECT_GE(fd_, 0);
        }
        ~Barrier()
        {
            if (fd_ >= 0)
                ::close(fd_);
        }
        const QString& path() const { return path_; }
        // Lets `starts` starts go on at once: one byte each.
        bool release(int starts) const
        {
            const QByteArray shares(starts, 'x');
            return ::write(fd_, shares.constData(), size_t(shares.size())) == shares.size();
        }

    private:
        QString path_;
        int fd_ = -1;
    };

    QTemporaryDir home;
    QProcessEnvironment environment;
};

// The session's runtime folder of this process, for as long as it lives.
class RuntimeFolderSetting
{
public:
    explicit RuntimeFolderSetting(const QString& folder)
        : before_(qgetenv("XDG_RUNTIME_DIR"))
        , wasSet_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
    ~RuntimeFolderSetting()
    {
        if (wasSet_)
            qputenv("XDG_RUNTIME_DIR", before_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    QByteArray before_;
    bool wasSet_;
};

// Starts at the same moment once all became the running instance, and the
// first to close took the socket of the others with it.
TEST_F(SimultaneousStartTest, StartsReleasedTogetherMakeOneRunningInstanceToWhichTheOthersHandOver)
{
    constexpr int rounds = 3;
    constexpr int starts = 4;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString runtime = freshRuntimeFolder(round);
        const QString socket = runtime + QStringLiteral("/halyard.instance");
        const Barrier barrier(home.filePath(QStringLiteral("barrier-%1").arg(round)));
        std::vector<std::unique_ptr<Start>> all;
        QStringList projects;
        for (int i = 0; i < starts; ++i) {
            projects << QStringLiteral("/music/start %1-%2.vlkcut").arg(round).arg(i);
            all.push_back(std::make_unique<Start>(environment, barrier.path(), projects.last()));
        }
        ASSERT_TRUE(waitUntil(
            [&] { return std::all_of(all.begin(), all.end(), [](auto& start) { return start->hasSaid("waiting"); }); },
            60000));

        ASSERT_TRUE(barrier.release(starts));
        const auto listens = [](auto& start) { return start->hasSaid(QStringLiteral("listening")); };
        ASSERT_TRUE(waitUntil(
            [&] {
                return std::all_of(all.begin(), all.end(), [&](auto& start) { return start->hasEnded() || listens(start); });
            },
            60000));

        ASSERT_EQ(std::count_if(all.begin(), all.end(), listens), 1);
        Start& running = **std::find_if(all.begin(), all.end(), listens);
        for (int i = 0; i < starts; ++i) {
            if (all[i].get() == &running)
                continue;
            EXPECT_TRUE(all[i]->endedWell()) << all[i]->said().toStdString();
            EXPECT_TRUE(all[i]->hasSaid(QStringLiteral("handed over"))) << all[i]->said().toStdString();
            EXPECT_TRUE(waitUntil([&] { return running.hasSaid(QStringLiteral("received ") + projects[i]); }))
                << running.said().toStdString();
        }

        // The starts that handed over have ended; the socket is still the
        // running one's, and a later start reaches it.
        EXPECT_TRUE(QFile::exists(socket));
        Start later(environment, QStringLiteral("-"), QStringLiteral("/music/later.vlkcut"));
        ASSERT_TRUE(waitUntil([&] { return later.hasEnded(); }, 60000));
        EXPECT_TRUE(later.hasSaid(QStringLiteral("handed over"))) << later.said().toStdString();
        EXPECT_TRUE(waitUntil([&] { return running.hasSaid(QStringLiteral("received /music/later.vlkcut")); }));

        // It takes its socket with it, and only then is another start the running one.
        ::kill(running.process().processId(), SIGTERM);
        ASSERT_TRUE(waitUntil([&] { return running.hasEnded(); }, 60000));
        EXPECT_TRUE(running.endedWell());
        EXPECT_FALSE(QFile::exists(socket));
        Start next(environment, QStringLiteral("-"), QStringLiteral("/music/next.vlkcut"));
        EXPECT_TRUE(waitUntil([&] { return next.hasSaid(QStringLiteral("listening")); }, 60000)) << next.said().toStdString();
    }
}

// The same routine on threads let go by one latch, closer together than
// processes can be started: still one listens, and it has the others' files.
TEST_F(SimultaneousStartTest, RoutinesReleasedTogetherOnThreadsMakeOneListenerToWhichTheOthersHandOver)
{
    constexpr int rounds = 10;
    constexpr int starts = 6;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString runtime = freshRuntimeFolder(round);
        const RuntimeFolderSetting setting(runtime);
        std::vector<InstanceRole> roles(starts);
        std::latch go(starts);
        std::atomic<int> finished = 0;
        std::atomic<int> received = 0;
        QThread* const mainThread = QThread::currentThread();
        std::vector<std::unique_ptr<QThread>> threads;
        QStringList projects;
        for (int i = 0; i < starts; ++i) {
            projects << QStringLiteral("/music/thread %1-%2.vlkcut").arg(round).arg(i);
            threads.emplace_back(QThread::create([&, i] {
                go.arrive_and_wait();
                roles[i] = InstanceRole::take({projects[i]});
                // Answered from the test's thread, which runs events; counted
                // from the first.
                if (roles[i].channel) {
                    QObject::connect(roles[i].channel.get(), &InstanceChannel::filesReceived,
                                     [&](const QStringList& paths) { received += int(paths.size()); });
                    roles[i].channel->moveToThread(mainThread);
                }
                ++finished;
            }));
        }
        for (auto& thread : threads)
            thread->start();
        // Hand-overs wait for the listener's answer, which comes once it is here.
        EXPECT_TRUE(waitUntil([&] { return finished == starts; }, 60000));
        for (auto& thread : threads)
            thread->wait();

        const auto listens = [](const InstanceRole& role) { return role.channel != nullptr; };
        ASSERT_EQ(std::count_if(roles.begin(), roles.end(), listens), 1);
        for (int i = 0; i < starts; ++i) {
            if (!listens(roles[i])) {
                EXPECT_TRUE(roles[i].handedOver) << roles[i].aloneBecause.toStdString();
            }
        }
        EXPECT_TRUE(waitUntil([&] { return received == starts - 1; })) << received;
        roles.clear();
        EXPECT_FALSE(QFile::exists(runtime + QStringLiteral("/halyard.instance")));
    }
}

} // namespace
