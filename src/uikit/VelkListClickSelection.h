#pragma once

#include "core/VelkList.h"

#include <QGuiApplication>

// Selection by a click, as list rows do it: with Ctrl or Shift held the item
// goes in or out of the selection; with neither it becomes the only selected
// item. Other keys do not count. The keys are those held at the click, as the
// application last saw them, unless given.
namespace VelkListClickSelection {

inline bool toggles(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
}

template <VelkListElement T>
void selectItemWithModifierFlags(VelkList<T>& list, const T& item,
                                 Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers())
{
    if (toggles(modifiers))
        list.toggle(item);
    else
        list.setSelection(item);
}

// By id: toggles the item with that id, when there is one; without the keys
// the id alone becomes the selection.
template <VelkListElement T>
void selectItemWithModifierFlags(VelkList<T>& list, const QUuid& id,
                                 Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers())
{
    if (toggles(modifiers)) {
        if (const std::optional<T> found = list.item(id))
            list.toggle(*found);
        return;
    }
    list.setSelection(QSet<QUuid>{id});
}

} // namespace VelkListClickSelection
