#include "platform/SystemLog.h"

#include "platform/SyslogSystemLog.h"
#include "platform/StandardInstance.h"

namespace {
StandardInstance<SystemLog, SyslogSystemLog> standardInstance;
}

SystemLog& SystemLog::standard()
{
    return standardInstance.get();
}

void SystemLog::setStandard(SystemLog* log)
{
    standardInstance.install(log);
}
