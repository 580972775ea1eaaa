#include "cutter/views/CutterTimeText.h"

#include "core/NumberFormat.h"

#include <QStringList>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace CutterTimeText {

namespace {

// 2^63: the first value whose whole part no longer fits a signed 64-bit integer.
constexpr double int64Limit = 9223372036854775808.0;

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

QString placeholder()
{
    return QStringLiteral("--:--.--");
}

QString format(double seconds)
{
    if (!std::isfinite(seconds) || seconds >= int64Limit || seconds < -int64Limit)
        return placeholder();
    const qint64 whole = qint64(std::trunc(seconds));
    const qint64 minutes = whole / 60;
    QString rest = NumberFormat::fixed(std::fmod(seconds, 60.0), 2);
    // printf's "%05.2f": zeros after the sign up to five characters; a
    // negative value is never shorter than that.
    if (!rest.startsWith(QLatin1Char('-')))
        rest = rest.rightJustified(5, QLatin1Char('0'));
    return NumberFormat::integer(minutes) + QLatin1Char(':') + rest;
}

std::optional<double> readNumber(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod would skip leading white space; the rule does not.
    if (bytes.isEmpty() || isCSpace(bytes.front()))
        return std::nullopt;
    const char* const begin = bytes.constData();
    char* end = nullptr;
    const double value = strtod_l(begin, &end, cLocale());
    if (end != begin + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parse(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char(':'));
    if (pieces.size() == 2) {
        if (const std::optional<double> minutes = readNumber(pieces[0])) {
            if (const std::optional<double> rest = readNumber(pieces[1])) {
                const double total = *minutes * 60 + *rest;
                if (std::isfinite(total))
                    return total;
            }
        }
    }
    return readNumber(text);
}

} // namespace CutterTimeText
