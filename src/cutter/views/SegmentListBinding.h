#pragma once

#include "cutter/model/CutterItem.h"
#include "uikit/VelkBinding.h"

#include <QMetaObject>
#include <QObject>

#include <functional>

// The segment list a view shows: the list itself, read and written, and the
// edits of its segments, heard through one subscription however long the
// list is, so that a view of a hundred thousand segments costs no more to
// make or to keep up than one of ten.
struct SegmentListBinding
{
    using EditSubscriber = std::function<QMetaObject::Connection(
        QObject* context, std::function<void(const CutterSegment* segment)> onEdit)>;

    VelkBinding<CutterSegmentList> list;
    // Calls onEdit after a segment of the list announced a change, for as
    // long as the context lives.
    EditSubscriber edits;
};
