#include "uikit/VelkFocusRing.h"

#include "uikit/SecondaryColour.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace {

// The dynamic property that marks a widget showing its focus itself.
constexpr char drawnByWidgetProperty[] = "velkDrawsOwnFocus";

constexpr int ringWidth = 2;
// Between the widget's edge and the ring, so the ring never hides the
// widget's own border (a field's frame, a default button's outline).
constexpr int gap = 1;
constexpr int outset = ringWidth + gap;
constexpr qreal radius = 5;

bool isDrawnByWidget(const QWidget* widget)
{
    return widget && widget->property(drawnByWidgetProperty).toBool();
}

// The ring's colour on a window of `palette`: readable as a symbol is on the
// window, the base of lists and fields and the surfaces over them, whatever
// the ring runs across.
QColor ringColour(const QPalette& palette)
{
    return SecondaryColour::readable(palette.color(QPalette::Active, QPalette::Highlight), palette,
                                     SecondaryColour::Rank::symbol, QPalette::Active);
}

// The ring itself: a widget over the window, as large as the focused widget
// and the ring around it, that lets every click through.
class RingOverlay final : public QWidget
{
public:
    explicit RingOverlay(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal half = ringWidth / 2.0;
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
        painter.setPen(QPen(ringColour(palette()), ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }
};

// Follows the application's focus widget and keeps the ring around it
// while it moves, resizes, hides or changes parent.
class FocusFollower final : public QObject
{
public:
    explicit FocusFollower(QObject* parent)
        : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { follow(now); });
        follow(QApplication::focusWidget());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            // A widget between the target and its window changed: the target
            // may be elsewhere, or inside another scroll area, now.
            if (event->type() == QEvent::ParentChange)
                follow(QApplication::focusWidget());
            else
                place();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The widget the user sees as focused: a combo box or a spin box rather
    // than the field inside it that takes the keys for it.
    static QWidget* visibleOwner(QWidget* focused)
    {
        QWidget* target = focused;
        while (target && target->parentWidget() && target->parentWidget()->focusProxy() == target)
            target = target->parentWidget();
        return target;
    }

    static bool wantsRing(const QWidget* target)
    {
        return target && !target->isWindow() && !isDrawnByWidget(target)
            && target->window()->windowType() != Qt::Popup;
    }

    // Where the ring lives: the window, or the viewport of the nearest
    // scroll area around the target, so that a ring around a widget
    // scrolled half out of sight is cut off where the widget is.
    static QWidget* hostOf(const QWidget* target)
    {
        for (QWidget* up = target->parentWidget(); up; up = up->parentWidget()) {
            if (up->isWindow())
                return up;
            const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
            if (area && area->viewport() == up)
                return up;
        }
        return nullptr;
    }

    void follow(QWidget* focused)
    {
        for (const QPointer<QWidget>& watched : std::as_const(watched_)) {
            if (watched)
                watched->removeEventFilter(this);
        }
        watched_.clear();
        target_ = visibleOwner(focused);
        if (!wantsRing(target_)) {
            target_ = nullptr;
            place();
            return;
        }
        for (QWidget* up = target_; up; up = up->isWindow() ? nullptr : up->parentWidget()) {
            up->installEventFilter(this);
            watched_ << up;
        }
        place();
    }

    void place()
    {
        QWidget* host = target_ && target_->isVisible() ? hostOf(target_) : nullptr;
        if (!host) {
            if (ring_)
                ring_->hide();
            return;
        }
        if (!ring_)
            ring_ = new RingOverlay(host);
        else if (ring_->parentWidget() != host)
            ring_->setParent(host);
        const QRect around =
            QRect(target_->mapTo(host, QPoint(0, 0)), target_->size()).adjusted(-outset, -outset, outset, outset);
        ring_->setGeometry(around);
        ring_->raise();
        ring_->show();
        ring_->update();
    }

    QPointer<QWidget> target_;
    QList<QPointer<QWidget>> watched_;
    // Belongs to the window it is drawn in, and goes with it.
    QPointer<RingOverlay> ring_;
};

} // namespace

namespace VelkFocusRing {

void follow()
{
    static QPointer<FocusFollower> follower;
    if (!follower && qApp)
        follower = new FocusFollower(qApp);
}

void drawnByWidget(QWidget* widget)
{
    if (widget)
        widget->setProperty(drawnByWidgetProperty, true);
}

} // namespace VelkFocusRing
