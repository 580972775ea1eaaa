#include "app/InstanceChannel.h"

#include "core/Utf8.h"
#include "platform/StandardPaths.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

namespace {

// The running side's answer once it has the files.
constexpr char taken = 'k';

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

} // namespace

QString InstanceChannel::defaultServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = StandardPaths::temporaryDirectory();
    QString name = QCoreApplication::applicationName().toLower();
    if (name.isEmpty())
        name = QStringLiteral("halyard");
    return folder + QLatin1Char('/') + name + QStringLiteral(".instance");
}

InstanceChannel::InstanceChannel(const QString& serverName, QObject* parent)
    : InstanceChannel(serverName, Limits{}, parent)
{
}

InstanceChannel::InstanceChannel(const QString& serverName, Limits limits, QObject* parent)
    : QObject(parent)
    , serverName_(serverName)
    , limits_(limits)
    , server_(new QLocalServer(this))
{
    // Only this user may hand files over.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

InstanceChannel::~InstanceChannel()
{
    server_->close();
    // Its connections go with it, while the count they keep is still here.
    delete server_;
}

bool InstanceChannel::handOver(const QString& serverName, const QStringList& paths, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray message = encode(paths);
    QByteArray framed;
    QDataStream frame(&framed, QIODevice::WriteOnly);
    frame.setVersion(QDataStream::Qt_6_0);
    frame << quint32(message.size());
    framed.append(message);
    socket.write(framed);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == taken;
}

bool InstanceChannel::listen()
{
    // Someone answers there: another instance runs. Listening now would take
    // its socket over.
    QLocalSocket probe;
    probe.connectToServer(serverName_);
    if (probe.waitForConnected(handOverTimeoutMs))
        return false;
    if (server_->listen(serverName_))
        return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // A socket file that nobody listens on any more.
    QLocalServer::removeServer(serverName_);
    return server_->listen(serverName_);
}

bool InstanceChannel::isListening() const
{
    return server_->isListening();
}

void InstanceChannel::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (connections_ >= limits_.maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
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
