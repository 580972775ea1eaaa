#include "services/tools/ProgressReport.h"

#include <QList>

#include <optional>

namespace ProgressReport {

namespace {

// The value of `key` within one block's lines, or nothing when it is absent.
std::optional<QByteArray> valueOf(const QList<QByteArray>& block, const QByteArray& key)
{
    const QByteArray opening = key + '=';
    for (const QByteArray& line : block) {
        if (line.startsWith(opening))
            return line.mid(opening.size()).trimmed();
    }
    return std::nullopt;
}

// The lines of the block that ends with "progress=end", without that line.
std::optional<QList<QByteArray>> lastBlock(const QByteArray& standardOutput)
{
    const QList<QByteArray> lines = standardOutput.split('\n');
    qsizetype end = lines.size();
    while (end > 0 && lines[end - 1].trimmed() != "progress=end") {
        if (!lines[end - 1].trimmed().isEmpty())
            return std::nullopt;
        --end;
    }
    if (end == 0)
        return std::nullopt;
    qsizetype begin = end - 1;
    while (begin > 0 && !lines[begin - 1].startsWith("progress="))
        --begin;
    return lines.mid(begin, end - 1 - begin);
}

} // namespace

const QStringList& arguments()
{
    static const QStringList list{QStringLiteral("-progress"), QStringLiteral("pipe:1")};
    return list;
}

bool wroteNothing(const QByteArray& standardOutput)
{
    const std::optional<QList<QByteArray>> block = lastBlock(standardOutput);
    if (!block)
        return false;
    const std::optional<QByteArray> time = valueOf(*block, "out_time_us");
    if (!time)
        return false;
    bool isNumber = false;
    const qint64 microseconds = time->toLongLong(&isNumber);
    // ffmpeg writes "N/A" when no packet reached the output.
    return !isNumber || microseconds <= 0;
}

} // namespace ProgressReport
