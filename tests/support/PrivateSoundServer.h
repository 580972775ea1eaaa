#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace halyard::test {

// A PulseAudio server of the test's own with a silent output, which the test
// stops and starts again as a user's sound server restarts or comes up late.
// While it exists, every new connection of this process to a sound server
// goes to it (through PULSE_SERVER), whether or not another server runs on
// the machine; it need not run for that, so a test can connect first and
// start it later. Qt Multimedia's own connection, made once per process, is
// not moved.
class PrivateSoundServer
{
public:
    PrivateSoundServer();
    // Stops it and gives PULSE_SERVER back its former value.
    ~PrivateSoundServer();

    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Whether a PulseAudio server can be run here; tests skip without one.
    static bool canRun();

    // Starts it and waits until it takes connections; false, with the reason
    // in *error, when it does not within a hang limit.
    bool start(QString* error = nullptr);
    // Ends it as a sound server ends when it is restarted: its clients lose
    // their connections.
    void stop();
    bool isRunning() const { return server_.state() != QProcess::NotRunning; }

    // Stops and continues the running server as a job-control stop does: while
    // stopped it still takes connections (the system queues them) but answers
    // nothing, as a hung server does.
    // freeze() returns once the system shows the server stopped.
    void freeze();
    void thaw();

    // Plays a silent low-latency stream beside the test's, as a desktop's
    // server usually has one running, and waits until the output keeps that
    // latency: a fresh server's output first holds about two seconds, which
    // makes a new stream's clock stand still for a while at its start. False
    // when that does not come about within a hang limit.
    bool keepPlayingSilence();

private:
    bool takesConnections() const;
    bool isStopped() const;
    std::optional<qint64> outputLatencyUs() const;

    QTemporaryDir folder_;
    QString socketPath_;
    std::optional<QByteArray> formerServer_;
    QProcess server_;
    QProcess silence_;
};

} // namespace halyard::test
