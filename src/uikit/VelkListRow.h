#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>

class QAbstractItemView;
class QPainter;
class QStyleOptionViewItem;

// The look every item list of the program gives its rows: no separator or
// grid lines between them and no alternating row colours, so each row stands
// on its own background. Apply it to any list, tree or table view.
//
// The current row of a list that has the focus carries a ring, drawn by the
// row's delegate whatever the style draws, so a keyboard user sees where
// the arrows and Space act.
namespace VelkListRow {

void apply(QAbstractItemView* view);

// The ring's colour: the accent on a row that is not selected, the
// selection's text colour on a selected one; each made to keep 3:1 against
// what it is drawn on.
QColor focusColour(const QPalette& palette, bool selected);

// Draws the ring inside `shape` (the row's background, with corners of
// `radius`) when the option says the row is current in a list with the focus.
void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRectF& shape, qreal radius);

} // namespace VelkListRow
