// A start of the program up to the choice of its role among the user's
// instances, made to happen at a chosen moment, so that a test can release
// several starts together and watch what each became.
//
//   halyard_instance_start_scenario <barrier> [project...]
//
// It prints "waiting", then reads one byte from the FIFO <barrier>, which
// waits until the test writes one for each start: every start waiting there
// goes on at once. ("-" goes on at once.) Then it takes its role with the
// projects, as the program does, and prints one of:
//   handed over          its projects went to the running instance; it ends;
//   listening            it is the running instance: it prints "received"
//                        with the paths of every later start's hand-over,
//                        until SIGTERM ends it;
//   alone: <reason>      a window of its own would open; it ends.
#include "app/InstanceRole.h"
#include "app/TerminationSignals.h"
#include "platform/BuildConfig.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halyard"));
    QCoreApplication::setApplicationName(QStringLiteral(HALYARD_APP_NAME));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: halyard_instance_start_scenario <barrier> [project...]\n");
        return 2;
    }
    const QStringList projects = arguments.mid(2);

    say(QStringLiteral("waiting"));
    if (arguments[1] != QStringLiteral("-")) {
        const int barrier = ::open(QFile::encodeName(arguments[1]).constData(), O_RDONLY | O_CLOEXEC);
        if (barrier < 0)
            return 3;
        char share = 0;
        const ssize_t got = ::read(barrier, &share, 1);
        ::close(barrier);
        if (got != 1)
            return 3;
    }

    const InstanceRole role = InstanceRole::take(projects);
    if (role.handedOver) {
        say(QStringLiteral("handed over"));
        return 0;
    }
    if (!role.channel) {
        say(QStringLiteral("alone: ") + role.aloneBecause);
        return 0;
    }
    say(QStringLiteral("listening"));
    QObject::connect(role.channel.get(), &InstanceChannel::filesReceived, [](const QStringList& paths) {
        say(QStringLiteral("received ") + paths.join(QLatin1Char(' ')));
    });
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &application,
                     &QCoreApplication::quit);
    return application.exec();
}
