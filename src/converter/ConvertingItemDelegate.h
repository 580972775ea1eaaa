#pragma once

#include "converter/ConvertingRowLayout.h"

#include <QStyledItemDelegate>

class ConvertingItem;
struct VelkStyle;
class ProgressRingAnimator;

// Draws the rows of the converter's list (ConvertingListModel): artwork, the
// source's name and labels, an arrow, the output's name and labels with the
// pencil and the gear, the state area and the remove cross. The row's
// buttons are drawn here and pressed through the list view, which asks
// layoutFor() where they are.
//
// The state area by the item's state: ready, the start button; waiting, a
// clock; processing, the progress ring with a stop button inside; failed, a
// red mark ("Export failed — click for details"); finished, a green check
// ("Click to show output file"). Ring, clock and start button take the
// accent colour, or the button text colour on a selected row. On a selected
// row texts are in the selection's text colour and every symbol keeps 3:1
// against the selection colour.
class ConvertingItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ConvertingItemDelegate(ProgressRingAnimator* rings, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static ConvertingRowLayout layoutFor(const QRect& rowRect, const QFont& font, const ConvertingItem& item);

    // Whether the button does anything for the item as it stands. The pencil
    // and the gear wait while the item waits or converts, as a new name or
    // format would be written over by its run.
    static bool isEnabled(RowButton button, const ConvertingItem& item);
    // The state area's help text, empty when it has none.
    static QString stateHelp(const ConvertingItem& item);
    // What the button does for the item as it stands: its tooltip.
    static QString buttonHelp(RowButton button, const ConvertingItem& item);

    // The colours a row is drawn in, from the list's palette (its current
    // colour group) and style.
    struct Colours
    {
        QColor primary;     // the names
        QColor secondary;   // the labels under them, the music note, the small buttons
        QColor symbol;      // the arrow, and small buttons that cannot be pressed just now
        QColor state;       // start, clock, ring and stop
        QColor failure;     // the failed run's mark
        QColor success;     // the finished run's check
        QColor track;       // the ring under the progress
    };
    static Colours colours(const QPalette& palette, const VelkStyle& style, bool selected);

private:
    ProgressRingAnimator* rings_;
};
