#pragma once

#include <QByteArray>
#include <QStringList>

// ffmpeg's machine-readable account of a run that writes a file: asked for
// with "-progress pipe:1", it comes on standard output as blocks of
// "key=value" lines, each ending with a "progress=" line, the last with
// "progress=end". ffmpeg prints the input's tags on standard error, where a
// tag may hold any text, ffmpeg's own messages included; nothing from the
// input ever reaches this report, so a verdict read from it cannot be forged.
namespace ProgressReport {

// The arguments that have ffmpeg write the report to standard output. Global
// options: they may stand anywhere in the argument list.
const QStringList& arguments();

// Whether the report's last block says the run wrote no audio: the output's
// time stood still at 0, before it or nowhere ("N/A"). A report with no last
// block (no report asked for, or no ffmpeg that wrote one) says nothing.
bool wroteNothing(const QByteArray& standardOutput);

} // namespace ProgressReport
