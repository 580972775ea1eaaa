/*
 * Thins offered offsets into queued callbacks, one flag holding back further posts until the event
 * loop has run the waiting one.
 */
#include "uikit/ScrollOffsetCoalescer.h"

#include <QMetaObject>
#include <QPointer>

#include <cmath>

ScrollOffsetCoalescer::ScrollOffsetCoalescer(QObject* parent)
    : QObject(parent)
{
}

void ScrollOffsetCoalescer::setReport(Report report)
{
    report_ = std::move(report);
}

void ScrollOffsetCoalescer::offer(QPointF offset)
{
    // Measured from the last counted offset, so slow drift adds up: after 10, offers of 10.4 and
    // 10.8 are dropped and 11 counts.
    const bool moved = !lastOffset_ || std::abs(offset.x() - lastOffset_->x()) >= 1
        || std::abs(offset.y() - lastOffset_->y()) >= 1;
    if (!moved)
        return;
    lastOffset_ = offset;
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, offset] {
            // Cleared before the callback, so an offer made inside it can queue the next report.
            pending_ = false;
            if (report_)
                report_(offset);
        },
        Qt::QueuedConnection);
}

std::optional<QPointF> ScrollOffsetCoalescer::lastOffset() const
{
    return lastOffset_;
}

bool ScrollOffsetCoalescer::isPending() const
{
    return pending_;
}
