#include "platform/SystemLog.h"

#include "platform/SyslogSystemLog.h"

#include <atomic>

namespace {
std::atomic<SystemLog*> installedLog{nullptr};
}

SystemLog& SystemLog::standard()
{
    if (SystemLog* log = installedLog.load())
        return *log;
    static SyslogSystemLog syslogLog;
    return syslogLog;
}

void SystemLog::setStandard(SystemLog* log)
{
    installedLog.store(log);
}
