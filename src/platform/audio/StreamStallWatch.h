#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <functional>

// Follows a playing stream's count of what has been heard, which goes on
// rising while the sound server plays, and tells when it has stood still for
// a while (a server that stopped or hung in the middle of a play) and when it
// rises again (the server came back). For startLimit after a start it may
// stand longer: a server may hold a new stream while it plays out its
// output's buffer, for up to a couple of seconds. Only the count is looked at, never a clock of the
// caller's, so a busy main thread that reads it late is not taken for a
// stopped server.
//
// Lives on the main thread, which needs an event loop.
class StreamStallWatch final
{
public:
    struct Listener
    {
        // Once for each time the count stands still for the limit.
        std::function<void()> stoodStill;
        // Each time the count is seen to have risen.
        std::function<void()> moved;
    };

    StreamStallWatch(std::chrono::milliseconds limit, std::chrono::milliseconds startLimit,
                     std::function<qint64()> heard, Listener listener);

    StreamStallWatch(const StreamStallWatch&) = delete;
    StreamStallWatch& operator=(const StreamStallWatch&) = delete;

    // Watches from the count as it is now; a watch under way begins afresh.
    void start();
    void stop();
    bool isActive() const { return timer_.isActive(); }

private:
    void look();

    const std::chrono::milliseconds limit_;
    const std::chrono::milliseconds startLimit_;
    const std::function<qint64()> heard_;
    const Listener listener_;
    QTimer timer_;
    QElapsedTimer sinceMoved_;
    QElapsedTimer sinceStart_;
    qint64 lastHeard_ = 0;
    bool toldStill_ = false;
};
