#include "cutter/model/ExportFileNames.h"

#include "core/NumberFormat.h"
#include "cutter/model/CutterItem.h"

namespace ExportFileNames {

namespace {

// " 99999": the room a free name's counter takes (VelkFileUtilities::uniqueFileURL).
constexpr qsizetype counterRoom = 6;

bool isUnsafe(char32_t c)
{
    return c == U'/' || QChar::category(c) == QChar::Other_Control;
}

// The leading code points of the text that fit in the byte budget.
QString cutToBytes(const QString& text, qsizetype budget)
{
    QString kept;
    qsizetype used = 0;
    for (const char32_t c : text.toUcs4()) {
        const QString piece = QString::fromUcs4(&c, 1);
        const qsizetype size = piece.toUtf8().size();
        if (used + size > budget)
            break;
        kept += piece;
        used += size;
    }
    return kept;
}

// The bytes a base name may take beside a counter, a dot and the extension.
qsizetype budgetFor(const QString& extension)
{
    return maxFileNameBytes - counterRoom - 1 - extension.toUtf8().size();
}

QString cleaned(const QString& name, qsizetype budget)
{
    QString safe;
    for (const char32_t c : name.toUcs4())
        safe += isUnsafe(c) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    safe = cutToBytes(safe, budget);
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        return {};
    return safe;
}

const QString mergedSuffix = QStringLiteral("_segmentedMerged");

} // namespace

QString safeBaseName(const QString& name, const QString& extension)
{
    return cleaned(name, budgetFor(extension));
}

QString segmentBaseName(const QString& label, qsizetype position, const QString& extension)
{
    const QString safe = safeBaseName(label, extension);
    return safe.isEmpty() ? QStringLiteral("segment_") + NumberFormat::integer(position) : safe;
}

QString mergedBaseName(const QUrl& source, const QString& extension)
{
    // The source's name is cut, not the suffix.
    const qsizetype budget = budgetFor(extension) - mergedSuffix.toUtf8().size();
    return cleaned(CutterItem::nameWithoutExtension(source), budget) + mergedSuffix;
}

} // namespace ExportFileNames
