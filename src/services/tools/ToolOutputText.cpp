#include "services/tools/ToolOutputText.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace ToolOutputText {

namespace {

// How many of the last lines a shortened failure text keeps: ffmpeg's reason
// and what it gave up on take two to four.
constexpr qsizetype shownLastLines = 5;

double finiteOrZero(const QString& text)
{
    const std::optional<double> value = number(text);
    return value && std::isfinite(*value) ? *value : 0.0;
}

} // namespace

std::optional<double> number(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // from_chars takes a minus sign but no plus sign.
    if (bytes.startsWith('+')) {
        bytes.remove(0, 1);
        if (bytes.startsWith('+') || bytes.startsWith('-'))
            return std::nullopt;
    }
    if (bytes.isEmpty())
        return std::nullopt;
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    double result = 0;
    const auto [rest, error] = std::from_chars(begin, end, result, std::chars_format::general);
    if (error != std::errc() || rest != end)
        return std::nullopt;
    return result;
}

double timeText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return 0;
    const double hours = finiteOrZero(parts[0]);
    const double minutes = finiteOrZero(parts[1]);
    const QStringList secondParts = parts[2].split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const double seconds = secondParts.isEmpty() ? 0.0 : finiteOrZero(secondParts[0]);
    double fraction = 0;
    if (secondParts.size() > 1)
        fraction = finiteOrZero(secondParts[1]) / std::pow(10.0, double(secondParts[1].size()));
    // ffmpeg writes a time before the start as "-577014:32:22.77": the sign
    // of the hours is the sign of the whole.
    const double sign = parts[0].startsWith(QLatin1Char('-')) ? -1.0 : 1.0;
    return hours * 3600 + sign * (minutes * 60 + seconds + fraction);
}

QString text(const QByteArray& output)
{
    return QString::fromUtf8(output);
}

QStringList lines(const QByteArray& output)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text(output).split(lineEnd);
}

std::optional<double> lastProgressTime(const QByteArray& standardError)
{
    return lastProgressTime(QStringList{text(standardError)});
}

std::optional<double> lastProgressTime(const QStringList& lines)
{
    const QString all = lines.join(QLatin1Char('\n'));
    static const QRegularExpression progress(QStringLiteral("(?:^|\\s)time=(\\S*)"));
    std::optional<double> last;
    QRegularExpressionMatchIterator matches = progress.globalMatch(all);
    while (matches.hasNext())
        last = timeText(matches.next().captured(1));
    return last;
}

QString failureDetail(const QString& tool, int status, const QByteArray& standardError)
{
    const QString printed = text(standardError);
    const QString detail = printed.trimmed().isEmpty() ? tool + QStringLiteral(" exit ") + QString::number(status) : printed;
    return tool + QStringLiteral(": ") + detail;
}

QString shownFailure(const QString& fullDescription)
{
    // ffmpeg names the part of itself that speaks with its address in memory
    // ("[mp3 @ 0x55d5c8a0]"), which tells a user nothing.
    static const QRegularExpression address(QStringLiteral(" @ 0x[0-9A-Fa-f]+(?=\\])"));
    const QString description = QString(fullDescription).remove(address);
    QStringList all = description.split(QLatin1Char('\n'));
    while (!all.isEmpty() && all.last().trimmed().isEmpty())
        all.removeLast();
    if (all.size() <= shownLastLines + 2)
        return description;
    return all.first() + QStringLiteral("\n\u2026\n") + all.mid(all.size() - shownLastLines).join(QLatin1Char('\n'));
}

} // namespace ToolOutputText
