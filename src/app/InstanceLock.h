#pragma once

#include <QString>

// The lock that makes one start of the user's the running instance: an
// exclusive flock() on a file beside the instance socket. The kernel gives it
// to one process at a time, so starts at the same moment cannot all decide
// that none runs; and it goes with its process however that ends, so a crash
// leaves nothing that holds later starts back.
//
// Held on a descriptor that child processes (the tools) do not inherit: a
// tool still running after the program has gone must not keep the lock.
class InstanceLock
{
public:
    enum class State {
        // Not tried, or let go.
        none,
        held,
        // Another process holds it: that one is, or is about to be, the
        // running instance.
        heldElsewhere,
        // The lock file could not be opened or locked; see error().
        unavailable,
    };

    // Tries once, without waiting.
    static InstanceLock tryTake(const QString& path);

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    bool isHeld() const { return state_ == State::held; }
    // Why the lock is unavailable, for the log.
    const QString& error() const { return error_; }

private:
    void release();

    int descriptor_ = -1;
    State state_ = State::none;
    QString error_;
};
