#pragma once

#include "app/InstanceChannel.h"
#include "app/InstanceLock.h"

#include <QString>
#include <QStringList>

#include <memory>

// What a start is to the user's other instances: it handed its projects to
// the running one (and has nothing more to do), or it is the one window and
// listens for later starts, or it opens a window of its own without a
// channel, for a reason the log is told. A path is only ever handed to a
// program of the same user through a folder of the user's alone.
//
// The running instance is the start that holds the instance lock: of starts
// at the same moment one gets it, and the others hand over to it, waiting a
// little while it has not begun to listen yet.
struct InstanceRole
{
    bool handedOver = false;
    // Held for as long as the role is kept; declared before the channel so
    // that the channel, and its socket, go first.
    InstanceLock lock;
    std::unique_ptr<InstanceChannel> channel;
    // Why a window of its own opens although another may run; empty otherwise.
    QString aloneBecause;

    // Blocks for a few seconds at most: for a start, before its window exists.
    static InstanceRole take(const QStringList& projects);
};
