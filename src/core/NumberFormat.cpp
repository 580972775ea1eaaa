/*
 * Converts numbers to text with std::to_chars into a stack buffer and copies the written part into
 * a QString. Values that are not finite are answered as fixed words beforehand. Both
 * shortest-decimal overloads share one template, and the padded form builds on the plain integer
 * form.
 */
#include "core/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace NumberFormat {

QString fixed(double value, int decimals)
{
    // The sign of a NaN is kept here, whereas shortestDecimalOf() drops it.
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-nan") : QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // std::to_chars never consults the locale and rounds like printf does.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

namespace {

template <typename Floating>
QString shortestDecimalOf(Floating value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Fixed notation of the smallest double runs to a little over 750 characters.
    char buffer[800];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Whole values come without a point: 7 gives "7" and becomes "7.0".
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString shortestDecimal(float value)
{
    // Widening to double first would turn 0.1f into "0.10000000149011612" instead of "0.1".
    return shortestDecimalOf(value);
}

QString shortestDecimal(double value)
{
    return shortestDecimalOf(value);
}

QString integer(qint64 value)
{
    // The longest qint64 text, the minimum, takes 20 characters.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString zeroPadded(qint64 value, int width)
{
    const QString text = integer(value);
    // printf pads after the sign: "%03d" of -5 is "-05".
    if (value < 0)
        return QLatin1Char('-') + text.mid(1).rightJustified(width - 1, QLatin1Char('0'));
    // Longer text is not cut: at width 3, 7 gives "007" and 1234 stays.
    return text.rightJustified(width, QLatin1Char('0'));
}

} // namespace NumberFormat
