#pragma once

#include "services/tools/ToolTick.h"

#include <QUrl>

#include <exception>
#include <functional>

class ConvertingItem;
class QObject;

// How a conversion run has its file written: the tool works on its own and
// reports back on the main thread. The converter's runs use ffmpeg; tests put a
// tool in its place that they tick and finish by hand.
class ConversionTool
{
public:
    // Called once on the main thread: with no error after success, else with
    // what the run failed with (VelkError::userCancelled when the tick asked
    // to stop).
    using Done = std::function<void(std::exception_ptr error)>;
    // Stops the conversion there and then: its tool is asked to end at once,
    // not at its next tick, and `done` follows with VelkError::userCancelled
    // once it has ended. Does nothing once the conversion has ended.
    using Stop = std::function<void()>;

    virtual ~ConversionTool() = default;

    // Starts converting the item's source into `output` with the item's
    // format and returns at once, with the way to stop it. The tick is called
    // on the main thread, 0 right after the tool starts and then every 0.2 s
    // more, and answers true to stop. Once `owner` is destroyed neither the
    // tick nor `done` is called again, and the tool run stops.
    virtual Stop convert(const ConvertingItem& item, const QUrl& output, ToolTick tick, QObject* owner,
                         Done done) = 0;

protected:
    ConversionTool() = default;
    ConversionTool(const ConversionTool&) = delete;
    ConversionTool& operator=(const ConversionTool&) = delete;
};
