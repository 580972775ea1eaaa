#pragma once

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

// Turns a stream of scroll offsets into reports: an offset counts only when
// it moved by a point or more from the last one that counted, and the
// counted offsets are reported one at a time through the event loop. While a
// report waits, further offsets only update lastOffset(); the waiting report
// carries the offset it was queued with.
class ScrollOffsetCoalescer : public QObject
{
    Q_OBJECT

public:
    using Report = std::function<void(QPointF)>;

    explicit ScrollOffsetCoalescer(QObject* parent = nullptr);

    void setReport(Report report);
    void offer(QPointF offset);

    std::optional<QPointF> lastOffset() const;
    bool isPending() const;

private:
    Report report_;
    std::optional<QPointF> lastOffset_;
    bool pending_ = false;
};
