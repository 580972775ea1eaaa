/*
 * Settles at start whether this process hands its files to a running instance, becomes that
 * instance, or opens a window without a channel. take() first finds the folder for the socket and
 * lock file, then tries the lock. With the lock it goes on to asLockHolder(), which listens unless
 * a hand-over succeeds; without it, it hands over to whoever listens and retries both steps while
 * nobody does. One deadline runs through all of it.
 */
#include "app/InstanceRole.h"

#include "app/InstanceSocketFolder.h"

#include "core/RemainingMs.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace {

// Between looks at a lock holder that does not listen yet: it has just taken
// the lock, or it is closing and about to let the lock go.
constexpr int listenerPollMs = 20;

QString whyNotHandedOver(InstanceChannel::HandOver outcome, const QString& serverName)
{
    using HandOver = InstanceChannel::HandOver;
    // Whole seconds for the log: 5000 + 1000 ms gives 6. It is the budget of the whole take(), not
    // the time this one attempt had.
    const int seconds = InstanceChannel::handOverTimeoutMs / 1000;
    switch (outcome) {
    case HandOver::otherUser:
        return QStringLiteral("another user's program listens on %1; nothing was handed to it").arg(serverName);
    case HandOver::full:
        return QStringLiteral("the running instance on %1 had no place for a hand-over in %2 s").arg(serverName).arg(seconds);
    case HandOver::noAnswer:
        return QStringLiteral("the running instance on %1 did not answer in %2 s").arg(serverName).arg(seconds);
    case HandOver::tooLarge:
        return QStringLiteral("the files named are too many to hand over");
    // The callers deal with these two outcomes themselves before asking for a reason; they are
    // listed so that the switch names each outcome.
    case HandOver::nobodyListens:
    case HandOver::taken:
        break;
    }
    return QStringLiteral("nobody listens on %1").arg(serverName);
}

// A lock passed in stays with the role, so a window without a channel can still hold it. Later
// starts then find the lock taken and nobody listening, and open on their own once their deadline
// is up.
InstanceRole alone(const QString& why, InstanceLock lock = {})
{
    InstanceRole role;
    role.lock = std::move(lock);
    role.aloneBecause = why;
    return role;
}

InstanceRole handedOverRole()
{
    InstanceRole role;
    role.handedOver = true;
    return role;
}

// With the lock: the running instance is this start, unless a program that
// takes no lock listens already, which is handed to as before.
InstanceRole asLockHolder(InstanceLock lock, const QString& serverName, const QStringList& projects,
                          const QDeadlineTimer& deadline)
{
    using HandOver = InstanceChannel::HandOver;
    HandOver handed = InstanceChannel::handOver(serverName, projects, remainingMs(deadline));
    if (handed == HandOver::nobodyListens) {
        auto channel = std::make_unique<InstanceChannel>(serverName);
        if (channel->listen()) {
            InstanceRole role;
            role.lock = std::move(lock);
            role.channel = std::move(channel);
            return role;
        }
        // Listening can fail because something took the socket's path after the first attempt. If
        // it listens by now, the files go there; if still nobody does, the error from listen() is
        // the reason to report.
        handed = InstanceChannel::handOver(serverName, projects, remainingMs(deadline));
        if (handed == HandOver::nobodyListens)
            return alone(QStringLiteral("%1 could not be listened on: %2").arg(serverName, channel->listenError()),
                         std::move(lock));
    }
    if (handed == HandOver::taken)
        return handedOverRole();
    return alone(whyNotHandedOver(handed, serverName), std::move(lock));
}

} // namespace

InstanceRole InstanceRole::take(const QStringList& projects)
{
    const InstanceSocketFolder::Choice place = InstanceSocketFolder::forThisUser(InstanceChannel::socketFileName());
    if (place.folder.isEmpty())
        return alone(QStringLiteral("no folder of this user's alone for the instance socket: ") + place.refusal);
    const QString serverName = InstanceChannel::serverNameIn(place.folder);
    const QString lockPath = InstanceChannel::lockFileIn(place.folder);
    // Shared by every round and by each hand-over in it, so retries do not add up to more than one
    // timeout.
    const QDeadlineTimer deadline(InstanceChannel::handOverTimeoutMs);
    for (;;) {
        // Tried anew each round: if the holder has gone since the last one, this start gets the
        // lock and takes over its part.
        InstanceLock lock = InstanceLock::tryTake(lockPath);
        if (lock.state() == InstanceLock::State::unavailable)
            return alone(lock.error());
        if (lock.isHeld())
            return asLockHolder(std::move(lock), serverName, projects, deadline);
        const InstanceChannel::HandOver handed = InstanceChannel::handOver(serverName, projects, remainingMs(deadline));
        if (handed == InstanceChannel::HandOver::taken)
            return handedOverRole();
        if (handed != InstanceChannel::HandOver::nobodyListens)
            return alone(whyNotHandedOver(handed, serverName));
        // The holder has not begun to listen yet, or is closing: try again,
        // the lock included, for a while.
        if (deadline.hasExpired()) {
            return alone(QStringLiteral("the running instance holds %1 but did not listen on %2 in %3 s")
                             .arg(lockPath, serverName)
                             .arg(InstanceChannel::handOverTimeoutMs / 1000));
        }
        // Never sleeps past the deadline: with 5 ms left it waits 5, not 20.
        QThread::msleep(std::min(listenerPollMs, remainingMs(deadline)));
    }
}
