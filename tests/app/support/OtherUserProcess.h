#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <memory>

// A process of another local user at one end of a local socket, as root can
// make one: a child that binds or connects as root and then runs as user
// "nobody", so the kernel names that user to the other end. Killed when
// dropped.
class OtherUserProcess
{
public:
    static constexpr uid_t user = 65534;

    // Empty when the test may make such a process; else why it may not.
    static QString unavailableBecause();

    // Listens on the socket (made as root, so in any folder), answers every
    // connection that sent something with "k" and passes on all it received.
    static std::unique_ptr<OtherUserProcess> listenOn(const QString& socketPath);
    // Connects to the socket, sends the bytes and passes on the answer
    // (whatever comes within 3 s or until the other end closes), then ends.
    static std::unique_ptr<OtherUserProcess> sendTo(const QString& socketPath, const QByteArray& bytes);

    ~OtherUserProcess();
    OtherUserProcess(const OtherUserProcess&) = delete;
    OtherUserProcess& operator=(const OtherUserProcess&) = delete;

    // Whether it listens, or has sent (blocks up to 10 s).
    bool waitReady();
    // Whether it has ended by itself.
    bool hasEnded();
    // What it passed on so far: the bytes received, or the answer.
    QByteArray passedOn();

private:
    OtherUserProcess(pid_t pid, int reports);

    pid_t pid_;
    int reports_;
    bool ended_ = false;
    QByteArray passedOn_;
};
