#pragma once

#include <QObject>
#include <QString>

#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

// A local socket listening at a path of the file system, only for its user
// (the socket file has mode 0700).
//
// The socket file appears only once the socket listens, and never in place of
// another: a path that is taken stays as it is. When the listener closes it
// removes the socket file only while that is still the one it made, so a
// socket that has taken the path since stays reachable.
class LocalSocketListener : public QObject
{
    Q_OBJECT

public:
    // The most bytes a socket's path may have (the kernel's address holds
    // one more, for the NUL).
    static qsizetype longestPath();
    // Whether a socket may have this path.
    static bool fits(const QString& path);

    explicit LocalSocketListener(QObject* parent = nullptr);
    ~LocalSocketListener() override;

    enum class Outcome {
        listening,
        // Something is at the path already; it was left alone.
        pathTaken,
        failed,
    };
    Outcome listen(const QString& path);
    bool isListening() const { return socket_ >= 0; }
    // Why the last listen failed; empty when it did not.
    const QString& errorString() const { return error_; }

    // Stops listening and removes the socket file if it is still ours.
    void close();

signals:
    // A connection just accepted, owned by the listener until it is moved
    // elsewhere or deleted.
    void connected(QLocalSocket* socket);

private:
    void acceptAll();
    Outcome fail(const QString& why);

    QString path_;
    int socket_ = -1;
    // The socket file made, as the file system names it.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    QString error_;
};
