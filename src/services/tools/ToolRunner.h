#pragma once

#include "services/tools/ToolTick.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Everything a finished run printed.
struct ToolOutput
{
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs ffmpeg or ffprobe. The process runner does it for real; tests script
// results and ticks through their own runner.
class ToolRunner
{
public:
    virtual ~ToolRunner() = default;

    // Blocks until the tool has finished, so call it off the main thread.
    // Throws VelkError::toolNotExist, PlatformError when the tool cannot be
    // started, VelkError::userCancelled when the tick asked to stop, and
    // VelkError::toolRunFailed on a non-zero exit. A run stopped because its
    // runner went away or the application began to quit also ends in
    // userCancelled, and so does a run refused because quitting had begun.
    // To tie a run to the object that follows it, see tickOwnedBy().
    virtual ToolOutput run(const QString& tool, const QStringList& arguments, const ToolTick& tick) = 0;
};
