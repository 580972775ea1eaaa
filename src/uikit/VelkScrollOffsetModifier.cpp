/*
 * Listens to both scroll bars of the scroll areas above a widget and passes their offsets through
 * a coalescer to the callback. The connections are rebuilt when the widget is reparented or shown,
 * so they match its ancestors at that moment. With nested areas, the one that scrolled offers its
 * own offset; the offsets are not added up.
 */
#include "uikit/VelkScrollOffsetModifier.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

VelkScrollOffsetModifier::VelkScrollOffsetModifier(QWidget* target, const QString& coordinateSpace,
                                                   std::function<void(QPointF)> onChange)
    : QObject(target)
    , target_(target)
    , coordinateSpace_(coordinateSpace)
{
    coalescer_.setReport(std::move(onChange));
    target_->installEventFilter(this);
    observeEnclosingScrollAreas();
}

const QString& VelkScrollOffsetModifier::coordinateSpace() const
{
    return coordinateSpace_;
}

void VelkScrollOffsetModifier::setOnChange(std::function<void(QPointF)> onChange)
{
    coalescer_.setReport(std::move(onChange));
}

bool VelkScrollOffsetModifier::eventFilter(QObject* watched, QEvent* event)
{
    // A parent change of the widget itself, or its showing after one of its
    // ancestors moved, may put it into other scroll areas.
    if (watched == target_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        observeEnclosingScrollAreas();
    // The event is only observed here; the base class returns false, so the widget still handles
    // it as usual.
    return QObject::eventFilter(watched, event);
}

void VelkScrollOffsetModifier::observeEnclosingScrollAreas()
{
    // The old connections go first: an area still above the widget would otherwise be connected
    // twice, and one it has left would keep reporting.
    for (const QMetaObject::Connection& observation : std::as_const(observations_))
        disconnect(observation);
    observations_.clear();
    for (QWidget* ancestor = target_->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(ancestor);
        if (!area)
            continue;
        // A guarded pointer, since the area may be destroyed while its connections are still
        // listed.
        const QPointer<QAbstractScrollArea> observed(area);
        const auto offer = [this, observed] {
            if (observed)
                offerOffsetOf(observed);
        };
        observations_.append(connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, offer));
        observations_.append(connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, offer));
    }
}

// Bars at 30 across and 120 down offer (-30, -120).
void VelkScrollOffsetModifier::offerOffsetOf(QAbstractScrollArea* area)
{
    // The visible area's origin within the content, negated.
    coalescer_.offer(QPointF(-area->horizontalScrollBar()->value(), -area->verticalScrollBar()->value()));
}

VelkScrollOffsetModifier* velkScrollOffset(QWidget* target, const QString& space, std::function<void(QPointF)> onChange)
{
    return new VelkScrollOffsetModifier(target, space, std::move(onChange));
}
