#pragma once

#include "cutter/model/CutterItem.h"
#include "uikit/VelkBinding.h"

#include <QUuid>

#include <optional>

// Two-way handles on an item's segment list and selection, for the views
// that take bindings. They hold the item weakly: once it is gone they read
// nothing and write nowhere.
namespace CutterItemBindings {

inline VelkBinding<CutterSegmentList> segments(CutterItem* item)
{
    return VelkBinding<CutterSegmentList>::of(item, &CutterItem::segments, &CutterItem::setSegments,
                                              &CutterItem::segmentsChanged);
}

inline VelkBinding<std::optional<QUuid>> selectedSegmentID(CutterItem* item)
{
    return VelkBinding<std::optional<QUuid>>::of(item, &CutterItem::selectedSegmentID,
                                                 &CutterItem::setSelectedSegmentID,
                                                 &CutterItem::selectedSegmentIDChanged);
}

} // namespace CutterItemBindings
