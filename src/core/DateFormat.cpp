/*
 * Formats with the C locale; the quoted 'at' is literal text, and the time stays in the zone it
 * came with.
 */
#include "core/DateFormat.h"

#include <QLocale>

namespace DateFormat {

QString mediumDateTime(const QDateTime& dateTime)
{
    return QLocale::c().toString(dateTime, QStringLiteral("MMM d, yyyy 'at' h:mm:ss AP"));
}

} // namespace DateFormat
