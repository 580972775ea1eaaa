/*
 * Turns a segment and its place in the list into the strings one row shows, all times going
 * through the same formatter.
 */
#include "cutter/views/SegmentRowText.h"

#include "cutter/model/CutterSegment.h"
#include "cutter/views/CutterTimeText.h"

#include <QCoreApplication>

SegmentRowText SegmentRowText::of(qsizetype index, const CutterSegment& segment)
{
    SegmentRowText text;
    text.number = QCoreApplication::translate("SegmentRowText", "#%1").arg(index + 1);
    text.label = segment.label().isEmpty() ? QStringLiteral("-") : segment.label();
    text.start = CutterTimeText::format(segment.startTime());
    text.end = CutterTimeText::format(segment.endTime());
    // The difference is taken on the raw times, not on the texts: 2.5 to 4.0 formats 1.5.
    text.length = QCoreApplication::translate("SegmentRowText", "(%1)")
                      .arg(CutterTimeText::format(segment.endTime() - segment.startTime()));
    return text;
}
