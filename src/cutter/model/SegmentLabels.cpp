/*
 * Turns segment numbers into labels and back: nextNumber() passes each label through number(), and
 * wholeNumber() accepts or refuses the digits one by one.
 */
#include "cutter/model/SegmentLabels.h"

#include "core/NumberFormat.h"

#include <algorithm>
#include <limits>

namespace SegmentLabels {

namespace {

const QString prefix = QStringLiteral("Segment ");

// Strictly the shape described above: QString::toLongLong() would also take
// surrounding spaces, which a label number must not have.
std::optional<qint64> wholeNumber(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches one further.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // The division rounds toward zero, giving the lowest value that can still take this digit.
        // For 8 it is -922337203685477580, which becomes exactly the lowest number; for 9 it is
        // -922337203685477579, so that same value is refused before it can overflow.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest number has no positive counterpart, so "9223372036854775808" gives nothing while
    // "-9223372036854775808" is read.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

} // namespace

QString defaultLabel(qint64 number)
{
    return prefix + NumberFormat::integer(number);
}

std::optional<qint64> number(const QString& label)
{
    if (label.startsWith(prefix))
        return wholeNumber(QStringView(label).mid(prefix.size()));
    return wholeNumber(label);
}

qint64 nextNumber(const QList<QString>& labels)
{
    std::optional<qint64> largest;
    for (const QString& label : labels) {
        if (const std::optional<qint64> found = number(label))
            largest = largest ? std::max(*largest, *found) : *found;
    }
    // Only a list without any number starts at 1: "Segment -3" alone gives -2.
    if (!largest)
        return 1;
    return *largest == std::numeric_limits<qint64>::max() ? *largest : *largest + 1;
}

} // namespace SegmentLabels
