#pragma once

#include "cutter/model/CutterItem.h"
#include "cutter/views/SegmentListBinding.h"
#include "uikit/VelkBinding.h"

#include <QPointer>
#include <QUuid>

#include <optional>

// Two-way handles on an item's segment list (with its segments' edits) and
// selection, for the views that take bindings. They hold the item weakly: once it is gone they read
// nothing and write nowhere.
namespace CutterItemBindings {

inline SegmentListBinding segments(CutterItem* item)
{
    const QPointer<CutterItem> weak(item);
    return {VelkBinding<CutterSegmentList>::of(item, &CutterItem::segments, &CutterItem::setSegments,
                                               &CutterItem::segmentsChanged),
            [weak](QObject* context, std::function<void(const CutterSegment*)> onEdit) {
                if (!weak)
                    return QMetaObject::Connection();
                return QObject::connect(weak.data(), &CutterItem::segmentChanged, context, std::move(onEdit));
            }};
}

inline VelkBinding<std::optional<QUuid>> selectedSegmentID(CutterItem* item)
{
    return VelkBinding<std::optional<QUuid>>::of(item, &CutterItem::selectedSegmentID,
                                                 &CutterItem::setSelectedSegmentID,
                                                 &CutterItem::selectedSegmentIDChanged);
}

} // namespace CutterItemBindings
