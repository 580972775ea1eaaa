#pragma once

#include <QList>

#include <sys/types.h>

// Every signal this test program sends (kill() with a signal other than 0),
// wherever the call comes from, Qt included: the program's own kill() stands
// in for the C library's, records the call and passes it on unchanged.
namespace SentSignals {

struct Sent
{
    pid_t pid = 0;
    int signal = 0;
};

// Forgets what was recorded so far.
void clear();
// The signals sent to the process id since the last clear().
QList<int> to(pid_t pid);

} // namespace SentSignals
