#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <optional>

class ConvertingItem;

// The buttons of a converter row.
enum class RowButton {
    rename, // the pencil after the output name
    format, // the gear after the output labels
    state,  // start, stop, the failure or the finished file, by the item's state
    remove, // the cross at the top right
};

// Where everything of one converter row goes, from the row's rectangle, the
// font and the item's texts. Columns have the same width in every row, so
// the arrows of a list line up.
struct ConvertingRowLayout
{
    static constexpr int rowHeight = 68;
    static constexpr int artworkSide = 48;
    static constexpr int stateSide = 27;
    static constexpr int smallIconSide = 14;

    QRect background; // the row's rounded rectangle
    QRect artwork;
    QRect inputName;
    QRect inputLabels;
    QRect arrow;
    QRect outputName;   // as wide as the name needs, up to the column
    QRect renameButton;
    QRect outputLabels; // as wide as the labels need
    QRect formatButton;
    QRect state;
    QRect removeButton;

    static ConvertingRowLayout of(const QRect& row, const QFont& font, const ConvertingItem& item);
    // The narrowest row that still shows every part: the names and labels
    // are cut to their narrowest columns first.
    static int minimumWidth();

    // The button under the point, if any (whether enabled or not).
    std::optional<RowButton> buttonAt(const QPoint& point) const;
    // Where the button is.
    QRect rectOf(RowButton button) const;

    // The three labels under each name: (symbol, text), in order.
    struct Label
    {
        QString symbol;
        QString text;
    };
    static QList<Label> inputLabelsOf(const ConvertingItem& item);
    static QList<Label> outputLabelsOf(const ConvertingItem& item);
    // How wide a line of labels is in the font.
    static int labelsWidth(const QList<Label>& labels, const QFont& font);
    // The labels as a line `width` wide shows them: a text that does not
    // fit loses its middle, as names do ("0:00:…0.04"), and the labels after
    // it are left out; a label without room for its symbol too.
    static QList<Label> fitted(const QList<Label>& labels, const QFont& font, int width);
    static constexpr int labelIconGap = 4;
    static constexpr int labelGap = 8;
};
