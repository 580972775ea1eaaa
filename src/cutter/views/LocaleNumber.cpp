/*
 * Converts between doubles and field text through the default QLocale, fetched anew at each call,
 * so a changed default counts from the next one.
 */
#include "cutter/views/LocaleNumber.h"

#include <QLocale>

#include <cmath>

namespace LocaleNumber {

namespace {

QLocale writingLocale()
{
    QLocale locale;
    // Otherwise 1234.5 would come out as "1,234.5" in US English.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString text(double value)
{
    return writingLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

QString text(double value, int decimals)
{
    return writingLocale().toString(value, 'f', decimals);
}

std::optional<double> read(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace LocaleNumber
