/*
 * Runs a PulseAudio process on a socket in a temporary folder and steers clients to it through the
 * PULSE_SERVER environment variable. The constructor sets that variable and the destructor
 * restores it, while start() and stop() govern only the process, so the address stays the same
 * across restarts. Readiness is found by polling: the socket for a start, the process state for a
 * freeze, and the reported latency for the silent stream. The waits have time limits, so a hung
 * process cannot block a test for good.
 */
#include "support/PrivateSoundServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>

namespace halyard::test {

namespace {

constexpr int startLimitMs = 10000;
constexpr int stopLimitMs = 10000;

} // namespace

// The path is built from folder_, which must stay declared before socketPath_ so that it is
// constructed first.
PrivateSoundServer::PrivateSoundServer()
    : socketPath_(folder_.filePath(QStringLiteral("native")))
{
    // An empty optional means the variable was unset, which differs from set but empty; the
    // destructor needs this to choose between unsetting and restoring.
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        formerServer_ = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socketPath_));
}

PrivateSoundServer::~PrivateSoundServer()
{
    // The processes end here, while the folder holding their socket and log still exists.
    stop();
    if (formerServer_)
        qputenv("PULSE_SERVER", *formerServer_);
    else
        qunsetenv("PULSE_SERVER");
}

bool PrivateSoundServer::canRun()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

bool PrivateSoundServer::start(QString* error)
{
    if (isRunning())
        return true;
    // A folder of its own for home and runtime files keeps it away from any
    // other PulseAudio set-up on the machine; as root it runs with a warning,
    // which goes to its log file like everything else it says.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {QStringLiteral("HOME"), QStringLiteral("XDG_RUNTIME_DIR"),
                                QStringLiteral("PULSE_RUNTIME_PATH")})
        environment.insert(name, folder_.path());
    // The variable names this server's own socket for its clients, so the server itself is started
    // without it.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    server_.setProcessEnvironment(environment);
    server_.setStandardInputFile(QProcess::nullDevice());
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    // With -n the default script is not loaded, so the two modules given here are all that is
    // asked for: a null sink as output and the socket clients connect to. The negative idle time
    // keeps the server up without clients, and --daemonize=no keeps it a direct child, so that its
    // process id and state can be followed through server_.
    server_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"), QStringLiteral("-n"),
                   QStringLiteral("--exit-idle-time=-1"),
                   QStringLiteral("--log-target=file:") + folder_.filePath(QStringLiteral("server.log")),
                   QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=test_null"), QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix socket=") + socketPath_ + QStringLiteral(" auth-anonymous=1")});
    const QDeadlineTimer deadline(startLimitMs);
    while (!takesConnections()) {
        // Waiting for its end also notices a server that gave up.
        if (server_.waitForFinished(20) || !isRunning() || deadline.hasExpired()) {
            QFile log(folder_.filePath(QStringLiteral("server.log")));
            const QString said = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
            // At the deadline the process may still be running, and it must be gone before a later
            // start().
            stop();
            if (error)
                *error = QStringLiteral("The private PulseAudio server did not start: ") + said;
            return false;
        }
    }
    return true;
}

void PrivateSoundServer::stop()
{
    // The silent player is ended even when the server has already gone, so this comes before the
    // early return.
    if (silence_.state() != QProcess::NotRunning) {
        silence_.kill();
        silence_.waitForFinished(stopLimitMs);
    }
    if (!isRunning())
        return;
    // A frozen server would take the end only once continued.
    thaw();
    server_.terminate();
    // A server that ignores the polite request for 10 seconds is killed, which it cannot refuse.
    if (!server_.waitForFinished(stopLimitMs)) {
        server_.kill();
        server_.waitForFinished(stopLimitMs);
    }
}

void PrivateSoundServer::freeze()
{
    if (!isRunning())
        return;
    ::kill(pid_t(server_.processId()), SIGSTOP);
    // Sending the signal does not wait for it to take effect, so the process state is polled every
    // 5 ms.
    const QDeadlineTimer deadline(stopLimitMs);
    while (!isStopped() && !deadline.hasExpired())
        QThread::msleep(5);
}

void PrivateSoundServer::thaw()
{
    if (isRunning())
        ::kill(pid_t(server_.processId()), SIGCONT);
}

bool PrivateSoundServer::keepPlayingSilence()
{
    if (!isRunning())
        return false;
    silence_.setStandardInputFile(QStringLiteral("/dev/zero"));
    silence_.setStandardOutputFile(QProcess::nullDevice());
    silence_.setStandardErrorFile(QProcess::nullDevice());
    // The player inherits PULSE_SERVER from this process and so connects to the private server.
    // Its input of endless zeros is silence that never runs out.
    silence_.start(QStringLiteral("pacat"), {QStringLiteral("--latency-msec=20"), QStringLiteral("--volume=0")});
    if (!silence_.waitForStarted(startLimitMs))
        return false;
    const QDeadlineTimer deadline(startLimitMs);
    for (;;) {
        const std::optional<qint64> latency = outputLatencyUs();
        // The limit is 50 ms in microseconds: a reading of 2000000 keeps the loop waiting, 20000
        // ends it. A latency that could not be read counts as not there yet.
        if (latency && *latency < 50000)
            return true;
        if (deadline.hasExpired() || silence_.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
}

std::optional<qint64> PrivateSoundServer::outputLatencyUs() const
{
    QProcess pactl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The pattern below matches English text, so pactl must not translate its output.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    pactl.setProcessEnvironment(environment);
    pactl.setStandardInputFile(QProcess::nullDevice());
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sinks")});
    if (!pactl.waitForFinished(stopLimitMs))
        return std::nullopt;
    // Multiline mode lets the anchor match at each line start, and the first sink's figure is
    // taken. "Latency: 20000 usec, configured ..." gives 20000.
    const QRegularExpressionMatch found =
        QRegularExpression(QStringLiteral("^\\s*Latency: (\\d+) usec"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(pactl.readAllStandardOutput()));
    return found.hasMatch() ? std::optional<qint64>(found.captured(1).toLongLong()) : std::nullopt;
}

bool PrivateSoundServer::isStopped() const
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(server_.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The state follows the command name, which is in parentheses.
    const QByteArray line = status.readAll();
    // The name may itself contain parentheses, so the last one is sought. In "42 (pulseaudio) T 1"
    // the state stands two places after it, past the space.
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && line.mid(end + 2, 1) == "T";
}

bool PrivateSoundServer::takesConnections() const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    const bool connected = socket.waitForConnected(100);
    // Only the connection itself is of interest, so the probe drops it at once without sending
    // anything.
    socket.abort();
    return connected;
}

} // namespace halyard::test
