#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

class QSocketNotifier;

// Feeds bytes to a reader in another process through a named pipe, without
// ever blocking the thread that writes: what the pipe cannot take yet waits
// in memory and goes in as the reader makes room. The reader opens path(); it
// sees the end of the data after close() once it has read everything written
// before.
//
// The writing end is opened only once a reader has the pipe open, so the
// data and the end reach that reader whenever it comes. From then on the
// writer also holds a reading end of its own, which it never reads from: a
// reader that goes away then leaves writes stuck instead of raising SIGPIPE.
//
// Used on one thread, which must run an event loop.
class NamedPipeWriter : public QObject
{
    Q_OBJECT

public:
    // How often a reader that has not opened the pipe yet is looked for.
    static constexpr int connectRetryMs = 20;

    explicit NamedPipeWriter(QObject* parent = nullptr);
    // Drops what was not written. A reader still waiting to open the pipe is
    // let in and sees its end at once.
    ~NamedPipeWriter() override;

    // Makes the pipe in a folder of its own; false with the reason otherwise.
    bool create(QString* error = nullptr);
    QString path() const { return path_; }

    // Queues the bytes and writes what the pipe takes now.
    void write(const QByteArray& bytes);
    // Ends the data: once what was queued has gone in, the reader sees the end.
    void close();

    // Whether a reader has opened the pipe.
    bool isConnected() const { return connected_; }
    // Bytes queued that the pipe has not taken yet.
    qsizetype pendingBytes() const { return pending_.size() - pendingOffset_; }

private:
    void tryConnect();
    void flush();
    void finishClosing();
    void letWaitingReaderIn();

    // In the temporary folder that exists (see StandardPaths).
    static QString folderTemplate();
    QTemporaryDir folder_{folderTemplate()};
    QString path_;
    int writeFd_ = -1;
    int keepAliveFd_ = -1;
    QByteArray pending_;
    qsizetype pendingOffset_ = 0;
    bool connected_ = false;
    bool closing_ = false;
    bool closed_ = false;
    QSocketNotifier* writable_ = nullptr;
    QTimer connectRetry_;
};
