#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reading what ffmpeg prints. Its output is text in UTF-8, except where it
// copies bytes from the file it reads (a tag written in Latin-1, a file name
// in another encoding): those bytes are replaced, so the lines around them
// still read.
namespace ToolOutputText {

// A number written as text and read as a whole, with no blanks around it: an
// optional sign, digits with an optional fraction and exponent, or "inf",
// "infinity" and "nan" (ffmpeg writes "-inf" for the level of silence).
std::optional<double> number(const QString& text);

// ffmpeg's "hours:minutes:seconds.fraction" ("00:03:25.47" is 205.47) in
// seconds; 0 for text of any other shape. A negative time keeps its sign.
double timeText(const QString& text);

// The bytes as text, bytes that are not UTF-8 replaced by U+FFFD.
QString text(const QByteArray& output);

// The text split at every newline and at every carriage return: ffmpeg ends
// its progress lines with a carriage return alone.
QStringList lines(const QByteArray& output);

// The output position of ffmpeg's last progress line ("time=00:01:02.50"), in
// seconds: how far it wrote, or, with the null output, how far it decoded.
// Nothing when no progress line was printed; 0 or less when nothing was
// written (ffmpeg then writes "N/A" or a negative time).
std::optional<double> lastProgressTime(const QByteArray& standardError);
// The same within these lines.
std::optional<double> lastProgressTime(const QStringList& lines);

// The text after "Tool execution failed: " for a tool that ended with a
// status other than 0: the tool's name, ": " and what it printed on standard
// error, whole; the name, " exit " and the status when it printed nothing.
QString failureDetail(const QString& tool, int status, const QByteArray& standardError);

// A failure text as a row or an alert shows it: as it is while short, else
// its first line (the kind of failure and, for ffmpeg, the input it read),
// then the last lines, where ffmpeg gives its reason; without the addresses
// ffmpeg prints after the names of its parts ("[mp3 @ 0x55d5c8a0]" shows as
// "[mp3]"). The log keeps the whole text.
QString shownFailure(const QString& description);

} // namespace ToolOutputText
