#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reading what ffmpeg prints.
namespace ToolOutputText {

// A number written as text and read as a whole, with no blanks around it: an
// optional sign, digits with an optional fraction and exponent, or "inf",
// "infinity" and "nan" (ffmpeg writes "-inf" for the level of silence).
std::optional<double> number(const QString& text);

// The bytes as text split at every newline, or nothing when they are not valid
// UTF-8.
std::optional<QStringList> lines(const QByteArray& output);

} // namespace ToolOutputText
