/*
 * Forks a child that takes on another user id and sits at one end of a Unix socket, either
 * accepting connections or making one. The child talks to the test over a pipe: first one ready
 * byte, then the raw bytes it read from the socket. Both kinds share that pipe, so waitReady() has
 * to take the ready byte off before passedOn() is called, or it turns up in front of the data.
 */
#include "app/support/OtherUserProcess.h"

#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr char ready = 'R';

// Everything the child does after fork() is a plain system call: the test
// process has threads, and only the forking one lives on in the child.
bool becomeOtherUser()
{
    // Groups and group id go first: once setuid() has given up root, the process may no longer
    // change them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(OtherUserProcess::user) == 0
           && ::setuid(OtherUserProcess::user) == 0;
}

void writeAll(int fd, const char* bytes, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size_t(size));
        if (written <= 0)
            return;
        bytes += written;
        size -= written;
    }
}

// Copies what comes on the connection to the reports until it ends or stays
// silent for `quietMs`; answers whether anything came.
bool passOn(int connection, int reports, int quietMs)
{
    bool any = false;
    char buffer[4096];
    pollfd waiting{connection, POLLIN, 0};
    // The quiet time starts anew with each chunk, so a peer that keeps sending is read for longer
    // than `quietMs`.
    while (::poll(&waiting, 1, quietMs) > 0) {
        const ssize_t got = ::read(connection, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        writeAll(reports, buffer, got);
        any = true;
    }
    return any;
}

[[noreturn]] void listenAsOtherUser(const sockaddr_un& address, int reports)
{
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Bound as root, so in any folder; listening as the other user, whom the
    // kernel then names to whoever connects.
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || !becomeOtherUser() || ::listen(listener, 64) != 0)
        ::_exit(2);
    // Reported only after listen(), so a test that connects after waitReady() finds the socket
    // accepting.
    writeAll(reports, &ready, 1);
    for (;;) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        // With MSG_NOSIGNAL a peer that has already gone gives an error here, not a SIGPIPE that
        // would end the child.
        if (passOn(connection, reports, 300))
            ::send(connection, "k", 1, MSG_NOSIGNAL);
        ::close(connection);
    }
}

[[noreturn]] void sendAsOtherUser(const sockaddr_un& address, const QByteArray& bytes, int reports)
{
    // Unlike the listener, this drops root before connecting, because the kernel records the
    // peer's user at connect(). The socket must therefore be reachable for that user, or the child
    // exits with 3.
    if (!becomeOtherUser())
        ::_exit(2);
    const int connection = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (connection < 0 || ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        ::_exit(3);
    if (::send(connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
        ::_exit(4);
    writeAll(reports, &ready, 1);
    passOn(connection, reports, 3000);
    ::_exit(0);
}

bool addressOf(const QString& socketPath, sockaddr_un& address)
{
    const QByteArray path = QFile::encodeName(socketPath);
    address = {};
    address.sun_family = AF_UNIX;
    // Keeps one byte for the closing zero: with a 108-byte sun_path, 107 bytes pass and 108 are
    // refused.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

template<typename Child>
pid_t forkChild(int reportPipe[2], Child child)
{
    if (::pipe2(reportPipe, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(reportPipe[0]);
        // Must not return, or the child would carry on running the test's own code; both callers
        // pass a [[noreturn]] function.
        child(reportPipe[1]);
    }
    ::close(reportPipe[1]);
    return pid;
}

} // namespace

QString OtherUserProcess::unavailableBecause()
{
    if (::geteuid() != 0)
        return QStringLiteral("only root may run a process as another user");
    return {};
}

std::unique_ptr<OtherUserProcess> OtherUserProcess::listenOn(const QString& socketPath)
{
    sockaddr_un address;
    int reports[2];
    if (!addressOf(socketPath, address))
        return nullptr;
    const pid_t pid = forkChild(reports, [&](int fd) { listenAsOtherUser(address, fd); });
    return pid > 0 ? std::unique_ptr<OtherUserProcess>(new OtherUserProcess(pid, reports[0])) : nullptr;
}

std::unique_ptr<OtherUserProcess> OtherUserProcess::sendTo(const QString& socketPath, const QByteArray& bytes)
{
    sockaddr_un address;
    int reports[2];
    if (!addressOf(socketPath, address))
        return nullptr;
    const pid_t pid = forkChild(reports, [&](int fd) { sendAsOtherUser(address, bytes, fd); });
    return pid > 0 ? std::unique_ptr<OtherUserProcess>(new OtherUserProcess(pid, reports[0])) : nullptr;
}

OtherUserProcess::OtherUserProcess(pid_t pid, int reports)
    : pid_(pid)
    , reports_(reports)
{
}

OtherUserProcess::~OtherUserProcess()
{
    // Once hasEnded() has reaped the child its pid may belong to another process, so it must not
    // be signalled.
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(reports_);
}

bool OtherUserProcess::waitReady()
{
    pollfd waiting{reports_, POLLIN, 0};
    char first = 0;
    // A child that exits early closes the pipe, which wakes poll(); read() then gives 0 and the
    // answer is false without the full wait.
    return ::poll(&waiting, 1, 10000) > 0 && ::read(reports_, &first, 1) == 1 && first == ready;
}

bool OtherUserProcess::hasEnded()
{
    if (!ended_)
        ended_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    return ended_;
}

QByteArray OtherUserProcess::passedOn()
{
    char buffer[4096];
    pollfd waiting{reports_, POLLIN, 0};
    // A zero timeout takes only what is already in the pipe; the result gathers over all calls.
    while (::poll(&waiting, 1, 0) > 0) {
        const ssize_t got = ::read(reports_, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        passedOn_.append(buffer, got);
    }
    return passedOn_;
}
