#pragma once

#include <functional>

class QObject;

// Follows and stops a tool run: called on the main thread, where the run
// lives, with the elapsed seconds (0, then 0.2 more after every pause), it
// answers true to stop.
using ToolTick = std::function<bool(double elapsedSeconds)>;

// Ties a run to the object that follows it, so that the run never calls into
// that object once it is gone. A caller whose object may be destroyed while
// its run is under way (a view model whose window closes) hands the run
// tickOwnedBy(this, tick) instead of its own tick, and follows the run's
// future with something it owns, so that a destroyed owner gets no result
// either:
//
//     const ToolTick tick = tickOwnedBy(this, [this](double elapsed) {
//         setProgress(elapsed / duration_);
//         return stopRequested_;
//     });
//     whenFinished(FFMpegService::run("ffmpeg", arguments, tick), this,
//                  [this](const QFuture<ToolOutput>& done) { ... });
//
// While the owner lives, every tick goes to `tick` (with no `tick` the run
// simply goes on). From the moment the owner's QObject destructor runs, `tick`
// is never called again: the run stops at its next tick, within one 200 ms
// pause, ends its child and fails with VelkError::userCancelled. A run that had
// no tick of its own thus gains one that only watches the owner.
//
// The owner must live on the main thread, where ticks are called.
ToolTick tickOwnedBy(QObject* owner, ToolTick tick = {});
