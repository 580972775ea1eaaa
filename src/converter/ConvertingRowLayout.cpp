/*
 * Computes the rectangles of a converter row from its width, the font and the item's texts, and
 * maps between points, buttons and rectangles. The main calculation places the parts left to right
 * with a running x: artwork, input column, arrow, output column, state; the remove button is
 * pinned to the right edge instead. Measuring and fitting a line of labels add up the same icon,
 * gap and text widths, so a line as wide as measured shows its labels uncut.
 */
#include "converter/ConvertingRowLayout.h"

#include "converter/ConvertingItem.h"

#include <QFontMetrics>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int padding = 8;
constexpr int spacing = 10;
constexpr int arrowWidth = 60;
constexpr int arrowHeight = 50;
constexpr int arrowMargin = 40;
constexpr int removeSide = 16;
constexpr int buttonGap = 6;
constexpr int insetX = 10;
constexpr int narrowestColumn = 90;
constexpr int widestColumn = 280;
// Artwork, arrow, state and remove button with the spaces between them.
constexpr int fixedWidth = ConvertingRowLayout::artworkSide + spacing + spacing + 2 * arrowMargin + arrowWidth + spacing
    + spacing + ConvertingRowLayout::stateSide + spacing + removeSide;

} // namespace

QList<ConvertingRowLayout::Label> ConvertingRowLayout::inputLabelsOf(const ConvertingItem& item)
{
    return {{QStringLiteral("doc"), item.inputExt().toUpper()},
            {QStringLiteral("internaldrive"), item.formattedInputSize()},
            {QStringLiteral("clock"), item.formattedDuration()}};
}

QList<ConvertingRowLayout::Label> ConvertingRowLayout::outputLabelsOf(const ConvertingItem& item)
{
    const VelkMediaFormat& format = item.outputFormat();
    return {{QStringLiteral("doc"), format.formatID.rawValue().toUpper()},
            {QStringLiteral("waveform"), VelkMediaInfo::formatSampleRate(format.sampleRate)},
            {QStringLiteral("circle.grid.2x2"), format.channelLayout.rawValue()}};
}

// Three texts 30, 40 and 50 wide need 3 * 18 for the symbols and their gaps, 120 for the text and
// 2 * 8 between the labels, 190 in all.
int ConvertingRowLayout::labelsWidth(const QList<Label>& labels, const QFont& font)
{
    const QFontMetricsF metrics(font);
    int width = 0;
    for (const Label& label : labels)
        width += smallIconSide + labelIconGap + qCeil(metrics.horizontalAdvance(label.text));
    // An empty list has no gaps; without the bound it would come out at -8.
    return width + labelGap * int(qMax<qsizetype>(0, labels.size() - 1));
}

// With texts 30, 40 and 50 wide and a width of 100, the first fits and moves x to 56. The second
// has 100 - 56 - 18 = 26 left for its 40, so it is elided and the third is dropped.
QList<ConvertingRowLayout::Label> ConvertingRowLayout::fitted(const QList<Label>& labels, const QFont& font, int width)
{
    const QFontMetricsF metrics(font);
    QList<Label> shown;
    int x = 0;
    for (const Label& label : labels) {
        const int room = width - x - smallIconSide - labelIconGap;
        if (room <= 0)
            break;
        const int textWidth = qCeil(metrics.horizontalAdvance(label.text));
        if (textWidth <= room) {
            shown.append(label);
            x += smallIconSide + labelIconGap + textWidth + labelGap;
            continue;
        }
        const QString elided = metrics.elidedText(label.text, Qt::ElideMiddle, room);
        // An empty result leaves no text to show, so the symbol is not drawn alone.
        if (!elided.isEmpty())
            shown.append({label.symbol, elided});
        break;
    }
    return shown;
}

ConvertingRowLayout ConvertingRowLayout::of(const QRect& row, const QFont& font, const ConvertingItem& item)
{
    const QFontMetrics metrics(font);
    ConvertingRowLayout layout;
    layout.background = row.adjusted(insetX, 2, -insetX, -2);
    const QRect content = layout.background.adjusted(padding, padding, -padding, -padding);
    const int middle = content.center().y();

    // fixedWidth is 281, and insets and padding take 36: a row 800 wide leaves 483, which gives
    // columns of 183 and a spacer of 58. At 497, the minimum width, 180 are left; 38 percent would
    // be 68, so the clamp gives two columns of 90 and no spacer.
    const int free = qMax(0, content.width() - fixedWidth);
    const int column = std::clamp(free * 38 / 100, narrowestColumn, widestColumn);
    // Half of what the columns leave goes before the state button; the rest widens the gap between
    // it and the remove button.
    const int spacer = qMax(0, free - 2 * column) / 2;

    const int lineHeight = metrics.height();
    const int columnTop = middle - (2 * lineHeight + spacing) / 2;
    const int secondLine = columnTop + lineHeight + spacing;

    int x = content.left();
    layout.artwork = QRect(x, middle - artworkSide / 2, artworkSide, artworkSide);
    x += artworkSide + spacing;
    layout.inputName = QRect(x, columnTop, column, lineHeight);
    layout.inputLabels = QRect(x, secondLine, column, lineHeight);
    x += column + spacing + arrowMargin;
    layout.arrow = QRect(x, middle - arrowHeight / 2, arrowWidth, arrowHeight);
    x += arrowWidth + arrowMargin + spacing;

    // The small button's room is taken out of the column: at the narrowest column of 90 a long
    // name is cut to 70, and its button still ends within the column.
    const int buttonRoom = smallIconSide + buttonGap;
    // Rounded up: a box exactly as wide as the integer advance can be a
    // fraction too narrow, and the name would lose its middle.
    const int textWidth = qCeil(QFontMetricsF(font).horizontalAdvance(item.outFileName())) + 1;
    const int nameWidth = qMin(textWidth, column - buttonRoom);
    layout.outputName = QRect(x, columnTop, qMax(0, nameWidth), lineHeight);
    layout.renameButton = QRect(x + qMax(0, nameWidth) + buttonGap, columnTop + (lineHeight - smallIconSide) / 2,
                                smallIconSide, smallIconSide);
    const int labelsWide = qMin(labelsWidth(outputLabelsOf(item), font), column - buttonRoom);
    layout.outputLabels = QRect(x, secondLine, qMax(0, labelsWide), lineHeight);
    layout.formatButton = QRect(x + qMax(0, labelsWide) + buttonGap, secondLine + (lineHeight - smallIconSide) / 2,
                                smallIconSide, smallIconSide);
    x += column + spacing + spacer;
    layout.state = QRect(x, middle - stateSide / 2, stateSide, stateSide);
    // QRect::right() is left + width - 1, hence the + 1 for the button to end at the content's
    // edge.
    layout.removeButton = QRect(content.right() + 1 - removeSide, content.top(), removeSide, removeSide);
    return layout;
}

int ConvertingRowLayout::minimumWidth()
{
    return 2 * insetX + 2 * padding + fixedWidth + 2 * narrowestColumn;
}

std::optional<RowButton> ConvertingRowLayout::buttonAt(const QPoint& point) const
{
    // A little slack around the small buttons, as a pointer is not a pixel.
    const auto hits = [&point](const QRect& button) { return button.adjusted(-3, -3, 3, 3).contains(point); };
    if (hits(renameButton))
        return RowButton::rename;
    if (hits(formatButton))
        return RowButton::format;
    if (hits(removeButton))
        return RowButton::remove;
    if (state.contains(point))
        return RowButton::state;
    return std::nullopt;
}

QRect ConvertingRowLayout::rectOf(RowButton button) const
{
    switch (button) {
    case RowButton::rename:
        return renameButton;
    case RowButton::format:
        return formatButton;
    case RowButton::state:
        return state;
    case RowButton::remove:
        return removeButton;
    }
    return {};
}
