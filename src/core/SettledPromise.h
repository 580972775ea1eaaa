#pragma once

#include "core/VelkError.h"

#include <QFuture>
#include <QPromise>

#include <exception>
#include <utility>

// A promise whose future always ends with a result or an error. Work that is
// dropped before it finishes (its receiver or the application went away, its
// continuation never ran) fails its future with VelkError::userCancelled
// instead of leaving it cancelled without a reason. Not copyable; share it.
template <typename T>
class SettledPromise
{
public:
    SettledPromise() { promise_.start(); }
    ~SettledPromise()
    {
        if (!finished_)
            fail(std::make_exception_ptr(VelkError::userCancelled()));
    }

    SettledPromise(const SettledPromise&) = delete;
    SettledPromise& operator=(const SettledPromise&) = delete;

    QFuture<T> future() const { return promise_.future(); }
    bool isFinished() const { return finished_; }
    // The consumer cancelled the future.
    bool isCanceled() const { return promise_.isCanceled(); }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    void succeed(U&& result)
    {
        if (finished_)
            return;
        promise_.addResult(std::forward<U>(result));
        finish();
    }
    void succeed()
        requires std::is_void_v<T>
    {
        if (!finished_)
            finish();
    }
    void fail(const std::exception_ptr& error)
    {
        if (finished_)
            return;
        promise_.setException(error);
        finish();
    }

private:
    void finish()
    {
        finished_ = true;
        promise_.finish();
    }

    QPromise<T> promise_;
    bool finished_ = false;
};
