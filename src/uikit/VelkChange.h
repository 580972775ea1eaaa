#pragma once

#include "uikit/VelkBinding.h"

#include <QObject>

#include <functional>
#include <memory>

// Runs an action with the new value each time a bound value changes to an
// unequal one, and not for its value at the start. Published values announce
// every assignment; this is for the callers that care only about changes.
// The observation ends with the context object.
template <typename T>
QMetaObject::Connection velkChange(QObject* context, const VelkBinding<T>& value,
                                   std::function<void(const T&)> action)
{
    auto last = std::make_shared<T>(value.get());
    return value.onChange(context, [value, last, action = std::move(action)] {
        T current = value.get();
        if (current == *last)
            return;
        *last = current;
        action(current);
    });
}
