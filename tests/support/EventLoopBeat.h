#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <QtGlobal>

namespace halyard::test {

// A timer of the main thread's event loop beating every 20 ms from its
// making, and the longest pause between its beats: how long the window did
// not answer. For hang limits, not timings.
class EventLoopBeat
{
public:
    EventLoopBeat();

    // The longest pause so far, the one still going on included.
    qint64 longestPauseMs() const;

private:
    QTimer beat_;
    QElapsedTimer sinceLastBeat_;
    qint64 longestPause_ = 0;
};

} // namespace halyard::test
