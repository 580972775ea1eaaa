#pragma once

#include <QString>

// Numbers as the program writes them into tool arguments, filters, file lines
// and fixed texts: a full stop as decimal separator and plain ASCII digits,
// whatever the user's locale.
namespace NumberFormat {

// printf's "%.Nf": rounded to the given number of decimals.
QString fixed(double value, int decimals);

// The shortest text that reads back as the same single-precision value, in
// plain notation and always with a decimal part: -16.0, 7.0, -27.61. Values
// that are not finite read "inf", "-inf" and "nan".
QString shortestDecimal(float value);
// The same for a double: the shortest text that reads back as the same double.
QString shortestDecimal(double value);

// printf's "%d" for any 64-bit integer.
QString integer(qint64 value);

// printf's "%0Nd": at least the given number of digits, zero-padded.
QString zeroPadded(qint64 value, int width);

} // namespace NumberFormat
