#pragma once

#include <QList>
#include <QString>

#include <optional>

// The default labels of new segments, "Segment 1", "Segment 2", ..., and the
// numbers read back from labels so that numbering continues after them.
namespace SegmentLabels {

// "Segment " and the number in decimal digits.
QString defaultLabel(qint64 number);

// The number a label stands for: the rest after a leading "Segment ", or
// else the whole label, read as a whole number (an optional single "+" or
// "-", then one or more ASCII digits, nothing else, within 64 bits).
// "Segment 07" gives 7, "Segment -3" gives -3, "12" gives 12; "Segment x",
// "Segment " and "Intro" give nothing.
std::optional<qint64> number(const QString& label);

// One more than the largest number among the labels, or 1 when none gives a
// number. The largest 64-bit number stays as it is: there is none above it.
qint64 nextNumber(const QList<QString>& labels);

} // namespace SegmentLabels
