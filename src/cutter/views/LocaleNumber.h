#pragma once

#include <QString>

#include <optional>

// Numbers in fields that follow the user's locale (the default QLocale): a
// comma as decimal separator in German, for instance. Group separators are
// not written, and are accepted when read.
namespace LocaleNumber {

// As many decimals as the value needs ("2", "1.26").
QString text(double value);
// Exactly `decimals` decimals ("12.35").
QString text(double value, int decimals);

// The text as a number in the user's locale; nothing when it does not read
// or is not finite ("inf", "nan", "1e400" count as unreadable).
std::optional<double> read(const QString& text);

} // namespace LocaleNumber
