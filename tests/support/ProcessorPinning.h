#pragma once

namespace halyard::test {

// Keeps this process to at most `count` of the processors it may use: every
// thread it has now, and so every thread those make later. Qt's global thread
// pool is sized as in a process started that way (one thread per processor).
// Answers how many processors the process then has, 0 when the system
// refused.
int pinToProcessors(int count);

} // namespace halyard::test
