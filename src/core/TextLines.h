#pragma once

#include <QChar>
#include <QStringList>

// Lines of a text as the log file and its viewer see them.
namespace TextLines {

// Line feed, vertical tab, form feed, carriage return, next line, line
// separator and paragraph separator each end a line on their own.
bool isNewline(QChar character);

// The text cut at every newline character. "\r\n" therefore leaves an empty
// line between its two characters, and a text that ends with a newline ends
// with an empty line; an empty text is one empty line.
QStringList split(const QString& text);

} // namespace TextLines
