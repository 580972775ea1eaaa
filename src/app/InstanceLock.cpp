/*
 * Takes an exclusive flock() on a file without waiting and keeps the open descriptor in a
 * move-only value. tryTake() opens the file, tries the lock and reports the outcome through the
 * state. The descriptor stays open only while the lock is held, since closing it is what unlocks,
 * and a move leaves exactly one object to close it.
 */
#include "app/InstanceLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

} // namespace

InstanceLock InstanceLock::tryTake(const QString& path)
{
    InstanceLock lock;
    // Never through a link: the folder is the user's alone, and the lock is
    // the file in it.
    lock.descriptor_ =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (lock.descriptor_ < 0) {
        lock.state_ = State::unavailable;
        lock.error_ = QStringLiteral("the lock file %1 does not open: %2").arg(path, qt_error_string(errno));
        return lock;
    }
    int locked = -1;
    do
        locked = ::flock(lock.descriptor_, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        lock.state_ = State::held;
        return lock;
    }
    // Saved before release(), whose close() may overwrite errno.
    const int error = errno;
    lock.release();
    if (error == EWOULDBLOCK) {
        lock.state_ = State::heldElsewhere;
        return lock;
    }
    lock.state_ = State::unavailable;
    lock.error_ = QStringLiteral("the lock file %1 does not lock: %2").arg(path, qt_error_string(error));
    return lock;
}

InstanceLock::~InstanceLock()
{
    release();
}

// The source keeps -1 and none, so its destructor closes nothing and the lock stays with the new
// object.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
    , state_(std::exchange(other.state_, State::none))
    , error_(std::move(other.error_))
{
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept
{
    // Without this check, assigning to itself would let the lock go.
    if (this != &other) {
        release();
        descriptor_ = std::exchange(other.descriptor_, -1);
        state_ = std::exchange(other.state_, State::none);
        error_ = std::move(other.error_);
    }
    return *this;
}

void InstanceLock::release()
{
    // Closing the only descriptor of the open file lets the lock go.
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    if (state_ == State::held)
        state_ = State::none;
}
