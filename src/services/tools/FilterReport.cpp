/*
 * Separates a filter's report from the rest of ffmpeg's standard error. The steps build on each
 * other: the output arguments keep the input's tags out of the work part, RunText::of cuts that
 * part off, and reportText picks one filter's lines from it.
 */
#include "services/tools/FilterReport.h"

#include "services/tools/ToolOutputText.h"

namespace FilterReport {

const QStringList& untaggedOutputArguments()
{
    static const QStringList arguments{QStringLiteral("-map_metadata"), QStringLiteral("-1"),
                                       QStringLiteral("-map_chapters"), QStringLiteral("-1")};
    return arguments;
}

RunText RunText::of(const QByteArray& standardError)
{
    const QStringList lines = ToolOutputText::lines(standardError);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].startsWith(QStringLiteral("Stream mapping:")))
            return {lines.mid(0, i), lines.mid(i)};
    }
    return {lines, lines};
}

std::optional<QString> reportText(const QString& line, const QString& filter)
{
    // "[" + filter + " @ " + the filter's address + "]", then a blank.
    const QString opening = QLatin1Char('[') + filter + QStringLiteral(" @ ");
    if (!line.startsWith(opening))
        return std::nullopt;
    const qsizetype closing = line.indexOf(QLatin1Char(']'), opening.size());
    if (closing < 0)
        return std::nullopt;
    const QString address = line.mid(opening.size(), closing - opening.size());
    // The prefix holds one unbroken word after the "@", so "[silencedetect @ a b] x" is turned
    // away.
    if (address.isEmpty() || address.contains(QLatin1Char(' ')))
        return std::nullopt;
    QString text = line.mid(closing + 1);
    // Only one blank belongs to the prefix; further indentation stays in the text.
    if (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return text;
}

} // namespace FilterReport
