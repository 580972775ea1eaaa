#include "services/tools/ProgressReport.h"

#include <gtest/gtest.h>

namespace {

// A block as ffmpeg writes it, with the output's time and the closing word.
QByteArray block(const QByteArray& outTime, const QByteArray& progress)
{
    return "bitrate=N/A\ntotal_size=253\nout_time_us=" + outTime + "\nout_time_ms=" + outTime
        + "\nout_time=00:00:00.000000\ndup_frames=0\ndrop_frames=0\nspeed=   0x\nprogress=" + progress + "\n";
}

TEST(ProgressReport, WroteNothing)
{
    struct Case { const char* name; QByteArray report; bool nothing; };
    const Case cases[] = {
        {"the time stood still", block("0", "continue") + block("0", "end"), true},
        {"no packet reached the output", block("N/A", "end"), true},
        {"a time before the start", block("-23220", "end"), true},
        {"a short sound", block("0", "continue") + block("69659", "end"), false},
        {"a long one", block("30000000", "end"), false},
        // Only the last block counts: the time may still stand at 0 early on.
        {"audio after a slow start", block("0", "continue") + block("0", "continue") + block("1200000", "end"), false},
        {"a report cut off before its end", block("0", "continue"), false},
        {"a block without a time", "total_size=253\nprogress=end\n", false},
        {"no report", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgressReport::wroteNothing(c.report), c.nothing);
    }
}

} // namespace
