/*
 * Cuts a text into lines in one pass, with each newline character ending a line.
 */
#include "core/TextLines.h"

namespace TextLines {

bool isNewline(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= 0x000A && code <= 0x000D) || code == 0x0085 || code == 0x2028 || code == 0x2029;
}

QStringList split(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isNewline(text.at(i))) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last newline: "a\r\nb" gives "a", "" and "b".
    lines.append(text.mid(start));
    return lines;
}

} // namespace TextLines
