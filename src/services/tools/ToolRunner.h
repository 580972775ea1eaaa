#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Follows and stops a tool run: called on the main thread with the elapsed
// seconds (0, then 0.2 more after every pause), it answers true to stop.
using ToolTick = std::function<bool(double elapsedSeconds)>;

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
    // runner went away or the application quit also ends in userCancelled.
    virtual ToolOutput run(const QString& tool, const QStringList& arguments, const ToolTick& tick) = 0;
};
