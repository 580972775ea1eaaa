#pragma once

#include "app/UserExports.h"

#include <QObject>

#include <functional>

class QTimer;

// Waits for the exports' runs, stopped or not, to end: a stopped run lives
// until its ffmpeg has exited, which it hears on the main thread, so nothing
// may block meanwhile: the end is heard through the event loop. It ends when no run is live (at once when none is), when both
// sides are gone, or when the grace period is over, whichever comes first.
// Main thread only.
class RunsEndWait : public QObject
{
    Q_OBJECT

public:
    // How long stopped runs get before whoever waits goes on without them;
    // the tools still running are then ended as the program quits.
    static constexpr int gracePeriodMs = 5000;

    RunsEndWait(const UserExports& exports, int gracePeriodMs, QObject* parent = nullptr);

    // Calls `then` once the wait ends (perhaps before returning), with
    // whether every run had ended by then. Once only.
    void start(std::function<void(bool allEnded)> then);

private:
    void check();
    void finish();

    UserExports exports_;
    QTimer* timer_;
    std::function<void(bool)> then_;
    bool finished_ = false;
};
