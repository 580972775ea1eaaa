/*
 * Keeps a style as a dynamic property on a widget and finds the one in force by walking up the
 * parents, ending at the standard style. Nothing is copied to the children, so set() and clear()
 * only change one property and then ask the whole subtree to repaint.
 */
#include "uikit/VelkStyle.h"

#include <QVariant>
#include <QWidget>

namespace {

// The dynamic property that carries a widget's own style.
constexpr char styleProperty[] = "velkStyle";

void repaintTree(QWidget* widget)
{
    widget->update();
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->update();
}

} // namespace

const VelkStyle& VelkStyle::standard()
{
    static const VelkStyle style{
        .accent = VelkColor::role(QPalette::Highlight),
        .selectedBorder = VelkColor::role(QPalette::Highlight),
        .buttonBg = VelkColor::role(QPalette::Highlight),
        .buttonFg = VelkColor(Qt::white),
        .warning = VelkColor::adaptive(QColor(255, 149, 0), QColor(255, 159, 10)),
        .surface = VelkColor(Qt::transparent),
        .separator = VelkColor::secondary(),
        .cornerRadius = 8,
    };
    return style;
}

VelkStyle VelkStyle::of(const QWidget* widget)
{
    // The nearest style wins as a whole; its fields are not merged with those of styles further
    // up.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(styleProperty);
        if (value.isValid())
            return value.value<VelkStyle>();
    }
    return standard();
}

void VelkStyle::set(QWidget* widget, const VelkStyle& style)
{
    widget->setProperty(styleProperty, QVariant::fromValue(style));
    repaintTree(widget);
}

void VelkStyle::clear(QWidget* widget)
{
    // An invalid variant removes a dynamic property, so of() walks past this widget again.
    widget->setProperty(styleProperty, QVariant());
    repaintTree(widget);
}
