#pragma once

#include <QList>

class QWidget;

// Tab in the order a reader takes a screen in: top to bottom, and left to
// right along a row. Qt's own order is the order widgets were made in, which
// a screen built in parts, or a part made later (the controls of a selected
// segment), leaves far from what is seen.
namespace VelkTabOrder {

// The widgets inside `root` that Tab stops at, in the order its layouts place
// them (a column top to bottom, a row left to right); widgets placed without
// a layout in the order they were made. The insides of lists, drop-downs and
// spin boxes are theirs, and windows of their own (sheets) are left out.
QList<QWidget*> inLayoutOrder(QWidget* root);

// Tab goes through the widgets in the order given, from where the first
// stands in the window's order.
void chain(const QList<QWidget*>& widgets);

// Tab goes through the widgets inside `root` in their layout order.
void arrange(QWidget* root);

// Tab goes from `before` through the widgets inside `root`, in their layout
// order, and then on to where it went from `before`.
void placeAfter(QWidget* before, QWidget* root);

} // namespace VelkTabOrder
