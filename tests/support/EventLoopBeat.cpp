#include "support/EventLoopBeat.h"

#include <algorithm>

namespace halyard::test {

EventLoopBeat::EventLoopBeat()
{
    // restart() returns the gap just ended and begins the next one.
    QObject::connect(&beat_, &QTimer::timeout,
                     [this] { longestPause_ = std::max(longestPause_, sinceLastBeat_.restart()); });
    beat_.start(20);
    sinceLastBeat_.start();
}

qint64 EventLoopBeat::longestPauseMs() const
{
    // A blocked loop delivers no beat, so the open gap counts too.
    return std::max(longestPause_, sinceLastBeat_.elapsed());
}

} // namespace halyard::test
