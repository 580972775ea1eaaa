#pragma once

#include <QDeadlineTimer>

#include <algorithm>

// What is left of a deadline in whole milliseconds, never less than none:
// Qt's waits take an int and would wait for ever on -1, which an expired or
// endless deadline gives.
inline int remainingMs(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}
