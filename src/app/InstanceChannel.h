#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class LocalSocketListener;
class QLocalSocket;

// One running Halyard per user: the start that holds the instance lock
// (InstanceLock, see InstanceRole) listens on a local socket in a folder of
// the user's alone (InstanceSocketFolder); a later start hands its files over
// (possibly none: the running window then comes forward) and exits. A message is the list of paths; the running side answers once it has
// taken them.
//
// Only the same user is talked to, on either side: the kernel names the user
// at the other end of the socket, and anyone else's is dropped unheard or
// sent nothing.
//
// Whatever connects, the running side holds little: at most maxConnections
// at a time (later ones are told there is no place and closed at once), each
// for frameTimeoutMs at most and with at most one frame in memory. A later
// start that is told so tries again until a place frees.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // The socket's file name, and the socket of this user's running
    // instance in the given folder.
    static QString socketFileName();
    static QString serverNameIn(const QString& folder);
    // The file whose lock the running instance holds, beside its socket.
    static QString lockFileIn(const QString& folder);

    static constexpr int defaultFrameTimeoutMs = 5000;
    // How long a later start tries to hand over before it starts on its own:
    // long enough for a place held by a stalled sender to free.
    static constexpr int handOverTimeoutMs = defaultFrameTimeoutMs + 1000;
    // A message larger than this is not read.
    static constexpr qint64 maxMessageBytes = 1 << 20;

    struct Limits
    {
        // A connection whose frame is not whole by then is closed.
        int frameTimeoutMs = defaultFrameTimeoutMs;
        // Connections held at once.
        int maxConnections = 16;
    };

    // What became of a hand-over.
    enum class HandOver {
        // The running instance has the files.
        taken,
        // Nobody listens: this start is the first.
        nobodyListens,
        // Another user's program listens there; it was sent nothing.
        otherUser,
        // Every place stayed taken until the time was up.
        full,
        // The listener did not answer in time.
        noAnswer,
        // The files named are more than one message may hold; nothing was sent.
        tooLarge,
    };

    explicit InstanceChannel(const QString& serverName, QObject* parent = nullptr);
    InstanceChannel(const QString& serverName, Limits limits, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Hands the paths to the instance listening on the server, if it is one
    // of this user's. Blocks for timeoutMs at most: for a start, before it
    // has a window.
    static HandOver handOver(const QString& serverName, const QStringList& paths, int timeoutMs = handOverTimeoutMs);

    // Starts listening for later starts. Fails while another instance
    // listens (false); a socket left behind by an instance that is gone is
    // replaced. Whoever calls it holds the instance lock: nobody else may
    // listen on the socket meanwhile. The socket goes with the channel, if
    // it is still the one made here.
    bool listen();
    bool isListening() const;
    // Why listen() failed, for the log; empty when it did not.
    const QString& listenError() const { return listenError_; }
    // The connections held now.
    int connectionCount() const { return connections_; }

signals:
    // A later start's files, in its order (empty: it only asked for the window).
    void filesReceived(const QStringList& paths);

private:
    static QString programName();
    void accept(QLocalSocket* socket);
    void read(QLocalSocket* socket);

    QString serverName_;
    Limits limits_;
    LocalSocketListener* listener_;
    QString listenError_;
    int connections_ = 0;
};
