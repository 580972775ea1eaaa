#include "services/tools/ToolOutputText.h"

#include "core/Utf8.h"

#include <charconv>

namespace ToolOutputText {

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

std::optional<QStringList> lines(const QByteArray& output)
{
    if (!isValidUtf8(output))
        return std::nullopt;
    return QString::fromUtf8(output).split(QLatin1Char('\n'));
}

} // namespace ToolOutputText
