#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

// A two-way handle on a value owned by someone else: read it, write it, and
// hear of every assignment. Sheets, fields and panels take one instead of
// owning their value, so the value stays with the view model that decides.
template <typename T>
class VelkBinding
{
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Subscriber = std::function<QMetaObject::Connection(QObject* context, std::function<void()> onChange)>;

    VelkBinding(Getter get, Setter set, Subscriber subscribe)
        : get_(std::move(get)), set_(std::move(set)), subscribe_(std::move(subscribe))
    {
    }

    // A binding on a property of a QObject: its getter, its setter and the
    // signal it emits on every assignment. Once the owner is gone the binding
    // reads a default value and writes nowhere.
    template <typename Owner, typename Get, typename Set, typename Signal>
    static VelkBinding of(Owner* owner, Get get, Set set, Signal changed)
    {
        static_assert(std::is_base_of_v<QObject, Owner>, "bindings hold QObject owners weakly");
        const QPointer<Owner> weak(owner);
        return VelkBinding(
            [weak, get]() -> T { return weak ? T(std::invoke(get, weak.data())) : T{}; },
            [weak, set](const T& value) {
                if (weak)
                    std::invoke(set, weak.data(), value);
            },
            [weak, changed](QObject* context, std::function<void()> onChange) {
                if (!weak)
                    return QMetaObject::Connection();
                return QObject::connect(weak.data(), changed, context, [onChange = std::move(onChange)] { onChange(); });
            });
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }

    // Calls onChange after every assignment, for as long as context lives.
    QMetaObject::Connection onChange(QObject* context, std::function<void()> onChange) const
    {
        return subscribe_(context, std::move(onChange));
    }

private:
    Getter get_;
    Setter set_;
    Subscriber subscribe_;
};
