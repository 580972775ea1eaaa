#include "app/LocalSocketListener.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Connections the kernel keeps waiting before they are accepted.
constexpr int backlog = 50;

// A name beside the socket's, short so that it fits wherever the socket's
// does, and of this process and call alone.
QString temporaryPathBeside(const QString& path)
{
    static std::atomic<unsigned> made{0};
    return QFileInfo(path).path() + QStringLiteral("/.%1-%2").arg(::getpid()).arg(made++);
}

// The address of a path that fits one.
sockaddr_un addressOf(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min(size_t(path.size()), sizeof(address.sun_path) - 1));
    return address;
}

} // namespace

qsizetype LocalSocketListener::longestPath()
{
    return qsizetype(sizeof(sockaddr_un::sun_path)) - 1;
}

bool LocalSocketListener::fits(const QString& path)
{
    return QFile::encodeName(path).size() <= longestPath();
}

LocalSocketListener::LocalSocketListener(QObject* parent)
    : QObject(parent)
{
}

LocalSocketListener::~LocalSocketListener()
{
    close();
}

LocalSocketListener::Outcome LocalSocketListener::fail(const QString& why)
{
    error_ = why;
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    return Outcome::failed;
}

LocalSocketListener::Outcome LocalSocketListener::listen(const QString& path)
{
    close();
    error_.clear();
    const QByteArray finalPath = QFile::encodeName(path);
    if (!fits(path)) {
        return fail(QStringLiteral("the socket path %1 has %2 bytes, more than the %3 a local socket's address holds")
                        .arg(path)
                        .arg(finalPath.size())
                        .arg(longestPath()));
    }
    const QByteArray temporary = QFile::encodeName(temporaryPathBeside(path));
    if (temporary.size() > longestPath())
        return fail(QStringLiteral("the folder of %1 is too long a path for a local socket").arg(path));

    const auto madeAt = [&](const QByteArray& at, struct stat& made) {
        const sockaddr_un address = addressOf(at);
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket_ < 0)
            return false;
        if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            return false;
        if (::listen(socket_, backlog) == 0 && ::chmod(at.constData(), S_IRWXU) == 0 && ::lstat(at.constData(), &made) == 0)
            return true;
        const int error = errno;
        ::unlink(at.constData());
        errno = error;
        return false;
    };
    struct stat made {};
    // Made under a name of its own, listening and closed to others, and only
    // then linked under the socket's name: whoever connects there finds it
    // listening, and link() never replaces what is at the path, as rename()
    // would.
    ::unlink(temporary.constData());
    if (!madeAt(temporary, made))
        return fail(qt_error_string(errno));
    const int linked = ::link(temporary.constData(), finalPath.constData());
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked != 0 && linkError != EEXIST && linkError != ENOENT) {
        // A file system without hard links: bound where it is found, which
        // fails as well on a path that is taken.
        ::close(socket_);
        socket_ = -1;
        if (!madeAt(finalPath, made)) {
            const int error = errno;
            fail(error == EADDRINUSE ? QStringLiteral("%1 is there already").arg(path) : qt_error_string(error));
            return error == EADDRINUSE ? Outcome::pathTaken : Outcome::failed;
        }
    } else if (linked != 0) {
        const bool taken = linkError == EEXIST;
        fail(taken ? QStringLiteral("%1 is there already").arg(path) : qt_error_string(linkError));
        return taken ? Outcome::pathTaken : Outcome::failed;
    }

    path_ = path;
    device_ = made.st_dev;
    inode_ = made.st_ino;
    notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LocalSocketListener::acceptAll);
    return Outcome::listening;
}

void LocalSocketListener::close()
{
    if (socket_ < 0)
        return;
    delete notifier_;
    notifier_ = nullptr;
    ::close(socket_);
    socket_ = -1;
    // Another socket may have the path now (one made after ours was taken
    // away): that one stays.
    const QByteArray path = QFile::encodeName(path_);
    struct stat there {};
    if (::lstat(path.constData(), &there) == 0 && there.st_dev == device_ && there.st_ino == inode_)
        ::unlink(path.constData());
    path_.clear();
}

void LocalSocketListener::acceptAll()
{
    for (;;) {
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // EAGAIN: none waits. Anything else (out of descriptors): the
            // connection stays queued and is tried at the next notice.
            return;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(connection, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            ::close(connection);
            delete socket;
            continue;
        }
        emit connected(socket);
    }
}
