#pragma once

#include "services/media/VelkMediaInfo.h"
#include "services/tools/ToolTick.h"

#include <QFuture>
#include <QUrl>

#include <functional>
#include <memory>

class ConversionTool;
class QObject;
class VelkResourceProvider;

// What the converter takes from outside: the tool that converts, the pool of
// conversion slots, the timer of a run that waits for a slot, and the probe
// of an imported file. Tests put in their own, to script slots, ticks and
// ends of runs without waiting.
struct ConverterServices
{
    // Calls `retry` once, on the main thread, after a run found no free slot;
    // never once `context` is destroyed.
    using RetryScheduler = std::function<void(QObject* context, std::function<void()> retry)>;
    // Starts probing a file; the future ends with the probe result or with
    // what the probe failed with. The probe stops once `stop` answers true
    // (the item is no longer wanted).
    using Probe = std::function<QFuture<VelkMediaInfo>(const QUrl& url, const ToolTick& stop)>;

    std::shared_ptr<ConversionTool> tool;
    std::shared_ptr<VelkResourceProvider> slotPool;
    RetryScheduler scheduleSlotRetry;
    Probe probe;

    // ffmpeg and ffprobe, two slots, a try every 200 ms; the probe keeps a
    // cover only as large as the rows show it.
    static ConverterServices standard();

    static constexpr int slotCount = 2;
    static constexpr int slotRetryMs = 200;
};
