#pragma once

#include <QObject>

#include <type_traits>
#include <utility>

// Setting a published property of a QObject: the value is assigned, then
// announced by the property's own signal, on every assignment, changed or
// not, so that whoever shows it follows each one (a view refreshing from the
// model never writes back). One way of writing such a setter, for every
// layer above this one.
namespace Published {

// Assigns the field and emits the signal, with the field's new value when the
// signal takes one.
template <typename Owner, typename SignalOwner, typename Field, typename Value, typename... SignalArguments>
void set(Owner* owner, Field& field, Value&& value, void (SignalOwner::*signal)(SignalArguments...))
{
    static_assert(std::is_base_of_v<SignalOwner, Owner>, "the signal is the owner's");
    field = std::forward<Value>(value);
    if constexpr (sizeof...(SignalArguments) == 0)
        (owner->*signal)();
    else
        (owner->*signal)(field);
}

// The same, then the owner's object-wide changed(), for models whose
// observers follow any change of the object as one.
template <typename Owner, typename SignalOwner, typename Field, typename Value, typename... SignalArguments>
void setAndAnnounceChange(Owner* owner, Field& field, Value&& value, void (SignalOwner::*signal)(SignalArguments...))
{
    set(owner, field, std::forward<Value>(value), signal);
    emit owner->changed();
}

} // namespace Published
