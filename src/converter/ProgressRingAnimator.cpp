/*
 * Keeps, per item id, the value a ring shows and the value it is heading for. setTarget() starts
 * an animation whose steps store the shown value and emit moved(), after which shown() gives the
 * new value. Dropping an entry also deletes its animation, which would otherwise live on as a
 * child of this object.
 */
#include "converter/ProgressRingAnimator.h"

#include <QPointF>
#include <QVariantAnimation>

ProgressRingAnimator::ProgressRingAnimator(QObject* parent)
    : QObject(parent)
{
}

ProgressRingAnimator::~ProgressRingAnimator() = default;

QEasingCurve ProgressRingAnimator::easing()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

void ProgressRingAnimator::setTarget(const QUuid& id, float target)
{
    auto found = rings_.find(id);
    if (found == rings_.end()) {
        rings_.insert(id, Ring{target, target, nullptr});
        return;
    }
    Ring& ring = *found;
    // Repeating a target must not restart the run, or it would take longer to arrive.
    if (ring.target == target)
        return;
    ring.target = target;
    if (!ring.animation) {
        ring.animation = new QVariantAnimation(this);
        ring.animation->setDuration(durationMs);
        ring.animation->setEasingCurve(easing());
        // The ring is looked up by id at each step, because a reference into the hash may dangle
        // once other rings come or go.
        connect(ring.animation, &QVariantAnimation::valueChanged, this, [this, id](const QVariant& value) {
            const auto moving = rings_.find(id);
            if (moving == rings_.end())
                return;
            moving->shown = value.toFloat();
            emit moved(id);
        });
    }
    ring.animation->stop();
    // The new run sets out from the value on show: a ring passing 0.3 on its way to 0.5 goes from
    // 0.3 to a new target of 0.8.
    ring.animation->setStartValue(ring.shown);
    ring.animation->setEndValue(target);
    ring.animation->start();
}

float ProgressRingAnimator::shown(const QUuid& id, float fallback) const
{
    const auto found = rings_.constFind(id);
    return found == rings_.constEnd() ? fallback : found->shown;
}

void ProgressRingAnimator::forget(const QUuid& id)
{
    const auto found = rings_.find(id);
    if (found == rings_.end())
        return;
    delete found->animation;
    rings_.erase(found);
}

void ProgressRingAnimator::keepOnly(const QSet<QUuid>& ids)
{
    for (auto ring = rings_.begin(); ring != rings_.end();) {
        if (ids.contains(ring.key())) {
            ++ring;
            continue;
        }
        delete ring->animation;
        ring = rings_.erase(ring);
    }
}
