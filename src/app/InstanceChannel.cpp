#include "app/InstanceChannel.h"

#include "app/LocalSocketListener.h"

#include "core/RemainingMs.h"
#include "core/Utf8.h"
#include "core/VelkLogger.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace {

// The running side's answers: it has the files; it holds as many senders as
// it will, try again.
constexpr char taken = 'k';
constexpr char noPlace = 'f';

// Between tries at a channel that has no place.
constexpr int retryPauseMs = 100;

// The paths in UTF-8, each ended by a NUL, which no path holds.
QByteArray encode(const QStringList& paths)
{
    QByteArray message;
    for (const QString& path : paths) {
        message.append(path.toUtf8());
        message.append('\0');
    }
    return message;
}

QStringList decode(const QByteArray& message)
{
    QStringList paths;
    const QList<QByteArray> parts = message.split('\0');
    // The last part is what follows the last NUL: nothing, in a whole message.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        // A later start refuses names that are not UTF-8 itself and never
        // sends one; read as text, such a name would name another file.
        if (!parts.at(i).isEmpty() && isValidUtf8(parts.at(i)))
            paths.append(QString::fromUtf8(parts.at(i)));
    }
    return paths;
}

QByteArray frame(const QByteArray& message)
{
    QByteArray framed;
    QDataStream size(&framed, QIODevice::WriteOnly);
    size.setVersion(QDataStream::Qt_6_0);
    size << quint32(message.size());
    framed.append(message);
    return framed;
}

// The user at the other end of a connected local socket, as the kernel
// noted it when that end connected or began to listen; not a claim of the
// peer's.
std::optional<uid_t> peerUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

bool isOfThisUser(const QLocalSocket& socket)
{
    return peerUser(socket) == ::geteuid();
}

// One try: connect, send the frame, read the answer.
InstanceChannel::HandOver tryHandOver(const QString& serverName, const QByteArray& framed, const QDeadlineTimer& deadline)
{
    using HandOver = InstanceChannel::HandOver;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return socket.error() == QLocalSocket::SocketTimeoutError ? HandOver::noAnswer : HandOver::nobodyListens;
    if (!isOfThisUser(socket))
        return HandOver::otherUser;
    socket.write(framed);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            break;
    }
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState) {
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            break;
    }
    char answer = 0;
    if (socket.bytesAvailable() > 0 && socket.getChar(&answer))
        return answer == taken ? HandOver::taken : answer == noPlace ? HandOver::full : HandOver::noAnswer;
    // Closed without a word: the frame was not taken, and most likely cut
    // short when the running side turned us away for want of a place.
    return socket.state() == QLocalSocket::ConnectedState ? HandOver::noAnswer : HandOver::full;
}

} // namespace

QString InstanceChannel::programName()
{
    const QString name = QCoreApplication::applicationName().toLower();
    return name.isEmpty() ? QStringLiteral("halyard") : name;
}

QString InstanceChannel::socketFileName()
{
    return programName() + QStringLiteral(".instance");
}

QString InstanceChannel::serverNameIn(const QString& folder)
{
    return folder + QLatin1Char('/') + socketFileName();
}

QString InstanceChannel::lockFileIn(const QString& folder)
{
    return folder + QLatin1Char('/') + programName() + QStringLiteral(".lock");
}

InstanceChannel::InstanceChannel(const QString& serverName, QObject* parent)
    : InstanceChannel(serverName, Limits{}, parent)
{
}

InstanceChannel::InstanceChannel(const QString& serverName, Limits limits, QObject* parent)
    : QObject(parent)
    , serverName_(serverName)
    , limits_(limits)
    , listener_(new LocalSocketListener(this))
{
    connect(listener_, &LocalSocketListener::connected, this, &InstanceChannel::accept);
}

InstanceChannel::~InstanceChannel()
{
    listener_->close();
    // Its connections go with it, while the count they keep is still here.
    delete listener_;
}

InstanceChannel::HandOver InstanceChannel::handOver(const QString& serverName, const QStringList& paths, int timeoutMs)
{
    const QByteArray message = encode(paths);
    if (message.size() > maxMessageBytes)
        return HandOver::tooLarge;
    const QByteArray framed = frame(message);
    const QDeadlineTimer deadline(timeoutMs);
    bool turnedAway = false;
    for (;;) {
        const HandOver outcome = tryHandOver(serverName, framed, deadline);
        // A try cut short by the time running out is one more that found no place.
        if (turnedAway && outcome == HandOver::noAnswer)
            return HandOver::full;
        if (outcome != HandOver::full || deadline.hasExpired())
            return outcome;
        turnedAway = true;
        // Its places free as their senders finish or their time runs out.
        QThread::msleep(std::min(retryPauseMs, remainingMs(deadline)));
    }
}

bool InstanceChannel::listen()
{
    // Someone answers there: another instance runs. Listening now would take
    // its socket over.
    QLocalSocket probe;
    probe.connectToServer(serverName_);
    if (probe.waitForConnected(handOverTimeoutMs)) {
        listenError_ = QStringLiteral("another program listens on %1").arg(serverName_);
        return false;
    }
    LocalSocketListener::Outcome outcome = listener_->listen(serverName_);
    if (outcome == LocalSocketListener::Outcome::pathTaken) {
        // A socket file that nobody listens on any more.
        QFile::remove(serverName_);
        outcome = listener_->listen(serverName_);
    }
    listenError_ = listener_->errorString();
    return outcome == LocalSocketListener::Outcome::listening;
}

bool InstanceChannel::isListening() const
{
    return listener_->isListening();
}

void InstanceChannel::accept(QLocalSocket* socket)
{
    if (!isOfThisUser(*socket)) {
        // Another user (the folder keeps them out; root may still come
        // in as one): hand nothing of theirs to this user's window.
        const std::optional<uid_t> user = peerUser(*socket);
        VelkLogger::shared().warning(
            QStringLiteral("[InstanceChannel] Dropped a connection of user %1")
                .arg(user ? QString::number(*user) : QStringLiteral("unknown")));
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (connections_ >= limits_.maxConnections) {
        // Told, the sender tries again later instead of starting a
        // second window. Its frame is not read.
        socket->write(&noPlace, 1);
        socket->flush();
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++connections_;
    connect(socket, &QObject::destroyed, this, [this] { --connections_; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    // One frame at most waits in memory; the rest stays with the sender.
    socket->setReadBufferSize(qint64(sizeof(quint32)) + maxMessageBytes);
    // A sender that stalls, or never ends its frame, gives its place up.
    QTimer::singleShot(limits_.frameTimeoutMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0)
        read(socket);
}

void InstanceChannel::read(QLocalSocket* socket)
{
    // A frame: the message's size (32 bits, big-endian), then the message.
    constexpr qint64 headerBytes = sizeof(quint32);
    if (socket->bytesAvailable() < headerBytes)
        return;
    const quint32 size = qFromBigEndian<quint32>(socket->peek(headerBytes).constData());
    if (size > maxMessageBytes) {
        socket->disconnectFromServer();
        return;
    }
    if (socket->bytesAvailable() < headerBytes + qint64(size))
        return;
    socket->skip(headerBytes);
    const QStringList paths = decode(socket->read(size));
    socket->write(&taken, 1);
    socket->flush();
    emit filesReceived(paths);
}
