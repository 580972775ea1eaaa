#pragma once

#include <QString>

class CutterSegment;

// The texts of one row of the segment list.
struct SegmentRowText
{
    // "#" and the position counted from 1.
    QString number;
    // The label as it stands, "-" when it is empty.
    QString label;
    QString start;
    QString end;
    // "(" + end minus start + ")", not clamped: negative when the end lies
    // before the start.
    QString length;

    static SegmentRowText of(qsizetype index, const CutterSegment& segment);
};
