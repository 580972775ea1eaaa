#pragma once

#include "uikit/VelkBinding.h"

#include <QObject>

#include <memory>

// Announces every assignment of a TestValue.
class TestValueNotifier : public QObject
{
    Q_OBJECT

signals:
    void assigned();
};

// A value a test owns and hands to a view as a binding, counting what the
// view writes.
template <typename T>
class TestValue
{
public:
    explicit TestValue(T value = T{}) : value_(std::move(value)) {}

    const T& value() const { return value_; }
    // An assignment from outside the view (not counted as a write).
    void set(const T& value)
    {
        value_ = value;
        emit notifier_.assigned();
    }
    int writes() const { return writes_; }

    VelkBinding<T> binding()
    {
        return VelkBinding<T>(
            [this] { return value_; },
            [this](const T& value) {
                ++writes_;
                set(value);
            },
            [this](QObject* context, std::function<void()> onChange) {
                return QObject::connect(&notifier_, &TestValueNotifier::assigned, context,
                                        [onChange = std::move(onChange)] { onChange(); });
            });
    }

private:
    T value_;
    int writes_ = 0;
    TestValueNotifier notifier_;
};
