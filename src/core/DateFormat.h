#pragma once

#include <QDateTime>
#include <QString>

// The program's one "medium" date-and-time text, in English whatever the
// user's locale, e.g. "Dec 15, 2026 at 3:45:29 AM".
namespace DateFormat {

QString mediumDateTime(const QDateTime& dateTime);

} // namespace DateFormat
