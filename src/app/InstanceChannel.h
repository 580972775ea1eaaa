#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running Halyard per user: the first start listens on a local socket in
// the user's runtime folder; a later start hands its files over (possibly
// none: the running window then comes forward) and exits. A message is the
// list of paths; the running side answers once it has taken them.
//
// Whatever connects, the running side holds little: at most maxConnections
// at a time (later ones are closed at once), each for frameTimeoutMs at most
// and with at most one frame in memory.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // The socket of this user's running instance.
    static QString defaultServerName();

    // How long a later start waits for the running instance before it starts
    // on its own.
    static constexpr int handOverTimeoutMs = 3000;
    // A message larger than this is not read.
    static constexpr qint64 maxMessageBytes = 1 << 20;

    struct Limits
    {
        // A connection whose frame is not whole by then is closed.
        int frameTimeoutMs = 5000;
        // Connections held at once; a later start waits for none of them.
        int maxConnections = 16;
    };

    explicit InstanceChannel(const QString& serverName, QObject* parent = nullptr);
    InstanceChannel(const QString& serverName, Limits limits, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Hands the paths to the instance listening on the server; true once it
    // has taken them, false when none listens or it did not answer in time.
    static bool handOver(const QString& serverName, const QStringList& paths, int timeoutMs = handOverTimeoutMs);

    // Starts listening for later starts. Fails while another instance
    // listens (false); a socket left behind by an instance that is gone is
    // replaced.
    bool listen();
    bool isListening() const;
    // The connections held now.
    int connectionCount() const { return connections_; }

signals:
    // A later start's files, in its order (empty: it only asked for the window).
    void filesReceived(const QStringList& paths);

private:
    void accept();
    void read(QLocalSocket* socket);

    QString serverName_;
    Limits limits_;
    QLocalServer* server_;
    int connections_ = 0;
};
