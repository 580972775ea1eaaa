#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reading what one of ffmpeg's filters reports about a file (silencedetect,
// volumedetect, loudnorm). ffmpeg prints the report on standard error, where
// it also prints the input's tags, and a tag may hold any text: a line that
// looks like a report line, newlines in a tag's name included. Two things
// keep such text out of the report: the run's output carries no metadata or
// chapters, so nothing from the file is printed once the work has begun, and
// only the lines printed after that point and beginning with the filter's
// own log prefix are read.
namespace FilterReport {

// The output arguments of a run whose report is read: no metadata and no
// chapters from the input.
const QStringList& untaggedOutputArguments();

// A run's standard error in two parts: what ffmpeg printed before it began
// the work (the input's description with its tags and its "Duration: "
// line), and, from the line "Stream mapping:" on, what it printed while it
// worked (the filters' reports and the progress). Tags may repeat that line;
// the last one is ffmpeg's own. Without such a line (output not from a run
// of ffmpeg that began its work) nothing tells the parts apart, and each is
// the whole text.
struct RunText
{
    QStringList description;
    QStringList work;

    static RunText of(const QByteArray& standardError);
};

// The text after the filter's log prefix on one of its own report lines
// ("[silencedetect @ 0x55d5c8a0] silence_start: 2" gives "silence_start: 2"
// for the filter "silencedetect"), or nothing for any other line.
std::optional<QString> reportText(const QString& line, const QString& filter);

} // namespace FilterReport
