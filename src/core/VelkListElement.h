#pragma once

#include "core/VelkItem.h"

#include <QUrl>
#include <QUuid>

#include <concepts>
#include <memory>
#include <type_traits>

namespace VelkListDetail {

template <typename T>
struct IsSharedItem : std::false_type {};
template <typename U>
struct IsSharedItem<std::shared_ptr<U>> : std::bool_constant<std::derived_from<U, VelkItem>> {};

// The one way the list reaches the VelkItem inside an element, whether the
// element is the item itself or a shared pointer to it.
inline const VelkItem* itemOf(const VelkItem& item)
{
    return &item;
}
template <typename U>
const VelkItem* itemOf(const std::shared_ptr<U>& item)
{
    return item.get();
}

// An empty shared pointer is a caller's mistake; it is kept like any element
// but answers no identity and no file.
template <typename T>
QUuid idOf(const T& element)
{
    const VelkItem* item = itemOf(element);
    return item ? item->id() : QUuid();
}
template <typename T>
QUrl urlOf(const T& element)
{
    const VelkItem* item = itemOf(element);
    return item ? item->fileURL() : QUrl();
}

} // namespace VelkListDetail

// An element of a VelkList: a copyable item type with its own equality, or a
// shared pointer to an item (equal when it points to the same item).
template <typename T>
concept VelkListElement = std::copyable<T> && std::equality_comparable<T>
    && (std::derived_from<T, VelkItem> || VelkListDetail::IsSharedItem<T>::value);
