#include "services/devices/NamedPipeWriter.h"

#include "platform/StandardPaths.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Queued bytes already written are cut off the queue once they are this many,
// so that a long recording does not copy its queue on every write.
constexpr qsizetype compactionThreshold = 1 << 20;

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

NamedPipeWriter::NamedPipeWriter(QObject* parent)
    : QObject(parent)
{
    connectRetry_.setInterval(connectRetryMs);
    connect(&connectRetry_, &QTimer::timeout, this, &NamedPipeWriter::tryConnect);
}

QString NamedPipeWriter::folderTemplate()
{
    return QDir(StandardPaths::temporaryDirectory()).filePath(QStringLiteral("halyard-XXXXXX"));
}

NamedPipeWriter::~NamedPipeWriter()
{
    if (!connected_ && !path_.isEmpty())
        letWaitingReaderIn();
    closeDescriptor(writeFd_);
    closeDescriptor(keepAliveFd_);
}

bool NamedPipeWriter::create(QString* error)
{
    if (!folder_.isValid()) {
        if (error)
            *error = folder_.errorString();
        return false;
    }
    const QString path = QDir(folder_.path()).filePath(QStringLiteral("pcm"));
    // The folder is the user's alone, so no other user can reach the pipe.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    path_ = path;
    return true;
}

void NamedPipeWriter::write(const QByteArray& bytes)
{
    if (closing_ || closed_ || path_.isEmpty() || bytes.isEmpty())
        return;
    pending_.append(bytes);
    if (isConnected())
        flush();
    else
        tryConnect();
}

void NamedPipeWriter::close()
{
    if (closing_ || closed_)
        return;
    closing_ = true;
    if (isConnected())
        flush();
    else
        tryConnect();
}

void NamedPipeWriter::tryConnect()
{
    if (isConnected() || closed_ || path_.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(path_);
    // Without a reader this fails at once (ENXIO), where a blocking open would wait.
    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (pendingBytes() > 0 || closing_)
            connectRetry_.start();
        return;
    }
    connectRetry_.stop();
    connected_ = true;
    writeFd_ = fd;
    keepAliveFd_ = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writable_ = new QSocketNotifier(writeFd_, QSocketNotifier::Write, this);
    writable_->setEnabled(false);
    connect(writable_, &QSocketNotifier::activated, this, &NamedPipeWriter::flush);
    flush();
}

void NamedPipeWriter::flush()
{
    if (writeFd_ < 0)
        return;
    while (pendingBytes() > 0) {
        const ssize_t written = ::write(writeFd_, pending_.constData() + pendingOffset_, size_t(pendingBytes()));
        if (written > 0) {
            pendingOffset_ += written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN) {
            // Full: the rest goes once the reader has made room.
            if (pendingOffset_ >= compactionThreshold) {
                pending_.remove(0, pendingOffset_);
                pendingOffset_ = 0;
            }
            writable_->setEnabled(true);
            return;
        }
        // The pipe is broken; nothing more can reach the reader.
        pending_.clear();
        pendingOffset_ = 0;
        break;
    }
    pending_.clear();
    pendingOffset_ = 0;
    writable_->setEnabled(false);
    if (closing_)
        finishClosing();
}

void NamedPipeWriter::finishClosing()
{
    closing_ = false;
    closed_ = true;
    delete writable_;
    writable_ = nullptr;
    // The reader sees the end once no writing end is open; the reading end
    // kept here stays open until the writer goes, so what is in the pipe
    // waits for the reader.
    closeDescriptor(writeFd_);
}

void NamedPipeWriter::letWaitingReaderIn()
{
    // A reader blocked in opening the pipe is let in by a writing end, which
    // closes at once: the reader reads the end and gives up.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}
