/*
 * Derives the Tab order from the layouts instead of the order in which widgets were made. A
 * depth-first walk collects the widgets that take focus by Tab, and chain() links neighbours in
 * that list; arrange() does so for one subtree, while placeAfter() puts a subtree behind a given
 * widget.
 */
#include "uikit/VelkTabOrder.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLayout>
#include <QSet>
#include <QWidget>

namespace {

void visitWidget(QWidget* widget, QList<QWidget*>& order, QSet<QWidget*>& seen);

void visitLayout(QLayout* layout, QList<QWidget*>& order, QSet<QWidget*>& seen)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item)
            continue;
        if (QWidget* widget = item->widget())
            visitWidget(widget, order, seen);
        else if (QLayout* inner = item->layout())
            visitLayout(inner, order, seen);
    }
}

void visitChildren(QWidget* widget, QList<QWidget*>& order, QSet<QWidget*>& seen)
{
    if (QLayout* layout = widget->layout())
        visitLayout(layout, order, seen);
    // Those placed by hand, or not in the layout, as they were made.
    for (QObject* child : widget->children()) {
        if (auto* inner = qobject_cast<QWidget*>(child))
            visitWidget(inner, order, seen);
    }
}

void visitWidget(QWidget* widget, QList<QWidget*>& order, QSet<QWidget*>& seen)
{
    // Laid-out widgets turn up again in the child list, so those already seen are skipped. Windows
    // have a Tab order of their own.
    if (seen.contains(widget) || widget->isWindow())
        return;
    seen.insert(widget);
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        order << widget;
    // The walk stops at these, so inner parts such as a spin box's line edit are not listed
    // separately, nor is a scroll area's content.
    if (qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QComboBox*>(widget)
        || qobject_cast<QAbstractSpinBox*>(widget))
        return;
    visitChildren(widget, order, seen);
}

} // namespace

namespace VelkTabOrder {

QList<QWidget*> inLayoutOrder(QWidget* root)
{
    QList<QWidget*> order;
    if (!root)
        return order;
    // The root is handled here because visitWidget() would turn it away if it were a window.
    QSet<QWidget*> seen{root};
    if ((root->focusPolicy() & Qt::TabFocus) && !root->focusProxy())
        order << root;
    visitChildren(root, order, seen);
    return order;
}

void chain(const QList<QWidget*>& widgets)
{
    // A list of a, b, c links a to b, then b to c; fewer than two widgets link nothing.
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

void arrange(QWidget* root)
{
    chain(inLayoutOrder(root));
}

void placeAfter(QWidget* before, QWidget* root)
{
    if (!before)
        return;
    QList<QWidget*> order{before};
    order << inLayoutOrder(root);
    chain(order);
}

} // namespace VelkTabOrder
