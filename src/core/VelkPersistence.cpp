#include "core/VelkPersistence.h"

#include <cstdio>

namespace VelkPersistence {

void detail::reportFailure(const char* operation, const QString& typeName, const std::exception& error)
{
    const QString line = QStringLiteral("VelkPersistence.%1(%2) failed: %3\n")
                             .arg(QLatin1String(operation), typeName, localizedDescription(error));
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void remove(const QString& key)
{
    KeyValueStore::standard().remove(key);
}

} // namespace VelkPersistence
