#pragma once

#include <utility>

namespace CutterModel {

// Assigns a published property of a model object and announces it: first the
// property's own signal, then the owner's object-wide changed(). Every
// assignment is announced, changed or not.
template <typename Owner, typename Field, typename Value, typename... SignalArguments>
void publish(Owner* owner, Field& field, Value&& value, void (Owner::*signal)(SignalArguments...))
{
    field = std::forward<Value>(value);
    if constexpr (sizeof...(SignalArguments) == 0)
        (owner->*signal)();
    else
        (owner->*signal)(field);
    emit owner->changed();
}

} // namespace CutterModel
