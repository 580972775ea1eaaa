/*
 * Keeps the process-wide log in one StandardInstance, which both the lookup and the replacement go
 * through.
 */
#include "platform/SystemLog.h"

#include "platform/SyslogSystemLog.h"
#include "platform/StandardInstance.h"

namespace {
StandardInstance<SystemLog, SyslogSystemLog> standardLog;
}

SystemLog& SystemLog::standard()
{
    return standardLog.get();
}

void SystemLog::setStandard(SystemLog* log)
{
    standardLog.install(log);
}
