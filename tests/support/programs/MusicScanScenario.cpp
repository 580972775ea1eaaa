// A small program that lives and quits the way the application does while
// the music folder is being read, so that a test can watch from outside
// whether a quitting process ends at all, and ends cleanly.
//
//   halyard_music_scan_scenario <scenario> <music folder>
//
// The program prints a line when it quits or lets the application object go,
// and "done" once that is over, just before it returns.
#include "platform/library/MusicFolder.h"
#include "platform/library/MusicLibrary.h"
#include "uikit/library/VelkMusicLibrary.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

void report(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Ends the event loop as soon as the first tracks of the folder arrive, the
// rest of the walk still to come. Once: the quit takes effect only when the
// loop comes round, and a second batch may be delivered before that.
void quitAtFirstBatch()
{
    MusicLibrary* library = VelkMusicLibrary::shared().library();
    auto first = std::make_shared<QMetaObject::Connection>();
    *first = QObject::connect(library, &MusicLibrary::mediaItemsInserted, library, [first] {
        QObject::disconnect(*first);
        report("quit");
        QCoreApplication::quit();
    });
}

// The application object goes before its event loop ever ran: nothing of
// the folder can have arrived yet.
void goneBeforeAnyTurn(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    report(VelkMusicLibrary::shared().isLoading() ? "gone while reading" : "gone after reading");
}

void quitWhileReading(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    quitAtFirstBatch();
    QCoreApplication::exec();
}

// The event loop has ended and the main thread is busy with something else
// while the walk goes on sending to a library whose loop has stopped.
void busyAfterTheEventLoop(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    quitAtFirstBatch();
    QCoreApplication::exec();
    QThread::msleep(300);
}

// Something else the application owns takes its time going, before the
// library goes, while the walk goes on.
void slowTeardown(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    struct SlowToGo : QObject
    {
        using QObject::QObject;
        ~SlowToGo() override { QThread::msleep(300); }
    };
    new SlowToGo(&app);
    quitAtFirstBatch();
    QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <scenario> <music folder>\n", argv[0]);
        return 2;
    }
    const QString scenario = QString::fromLocal8Bit(argv[1]);
    MusicFolder::setOverride(QString::fromLocal8Bit(argv[2]));

    const std::map<QString, std::function<void(int&, char**)>> scenarios{
        {QStringLiteral("gone-before-any-turn"), goneBeforeAnyTurn},
        {QStringLiteral("quit-while-reading"), quitWhileReading},
        {QStringLiteral("busy-after-the-event-loop"), busyAfterTheEventLoop},
        {QStringLiteral("slow-teardown"), slowTeardown},
    };
    const auto found = scenarios.find(scenario);
    if (found == scenarios.end()) {
        std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
        return 2;
    }
    found->second(argc, argv);
    report("done");
    return 0;
}
