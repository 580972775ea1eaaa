#pragma once

#include <QString>

#include <optional>

// The cutter's time text: whole minutes, a colon and the seconds with two
// decimals ("1:05.50"), without hours (an hour is "60:00.00"). The segment
// rows, the segment editor and the transport write times this way, and the
// editor reads them back.
namespace CutterTimeText {

// What a time shows when it is not finite or its whole seconds do not fit a
// signed 64-bit integer, so that no value ever takes a cast out of range.
QString placeholder();

// Minutes are the whole seconds (cut toward zero) divided by 60, cut toward
// zero; the seconds are the floating-point remainder by 60 with the sign of
// the time, written like printf's "%05.2f". So rounding can show 60.00
// within the lower minute (59.996 s is "0:60.00"), and a negative time puts
// its sign on each part that is not zero (-65.5 s is "-1:-5.50").
QString format(double seconds);

// Reads "minutes:seconds" (exactly one colon, each side a number; neither is
// range-checked, so "1:75" is 135 and "-1:30" is -30), else the whole text as
// a number of seconds. Nothing when neither reads.
std::optional<double> parse(const QString& text);

// The number rule of time fields: the whole text is one floating-point number
// as the C library reads it in the C locale (sign, digits, "." fraction,
// exponent, hexadecimal form), with nothing before or after it, whatever the
// user's locale. A value that is not finite ("inf", "nan", "1e400") does not
// read: no field can take it.
std::optional<double> readNumber(const QString& text);

} // namespace CutterTimeText
