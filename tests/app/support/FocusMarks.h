#pragma once

#include "uikit/SecondaryColour.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>

// What the focus shows a keyboard user: the pixels of a widget's window
// around the widget with the focus on it and with no focus at all, and how
// many of them the focus turns into a colour standing 3:1 or more against
// what was there without it.
namespace FocusMarks {

// The widget a user sees as focused: a spin box or a combo box rather than
// the field inside it that takes the keys.
inline QWidget* visibleOwner(QWidget* focused)
{
    QWidget* owner = focused;
    while (owner && owner->parentWidget() && owner->parentWidget()->focusProxy() == owner)
        owner = owner->parentWidget();
    return owner;
}

inline QImage around(QWidget* widget)
{
    QWidget* window = widget->window();
    const QRect rect = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).adjusted(-6, -6, 6, 6);
    return window->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

struct Mark
{
    // Pixels the focus changes at all, and those it makes stand out.
    int changed = 0;
    int standingOut = 0;
    // A mark a user sees: as long as the widget's longer side at least.
    int wanted = 0;
};

// `settle` runs what the event loop has queued after each change of focus.
inline Mark of(QWidget* focusTaker, const std::function<void()>& settle)
{
    QWidget* shown = visibleOwner(focusTaker);
    focusTaker->setFocus(Qt::TabFocusReason);
    settle();
    const QImage focused = around(shown);
    focusTaker->clearFocus();
    settle();
    const QImage plain = around(shown);
    Mark mark;
    mark.wanted = std::max(shown->width(), shown->height());
    if (focused.size() != plain.size())
        return mark;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor was = plain.pixelColor(x, y);
            const QColor now = focused.pixelColor(x, y);
            if (was == now)
                continue;
            ++mark.changed;
            if (SecondaryColour::contrast(now, was) >= 3.0 - 0.05)
                ++mark.standingOut;
        }
    }
    return mark;
}

// The widgets Tab stops at in `window`, from `first` on until Tab comes
// back to one it stopped at before.
inline QList<QWidget*> tabStops(QWidget* first, const std::function<void()>& settle)
{
    first->setFocus(Qt::TabFocusReason);
    settle();
    QList<QWidget*> stops;
    for (int step = 0; step < 80; ++step) {
        QWidget* now = QApplication::focusWidget();
        if (!now || stops.contains(now))
            break;
        stops << now;
        QTest::keyClick(now, Qt::Key_Tab);
        settle();
    }
    return stops;
}

} // namespace FocusMarks
