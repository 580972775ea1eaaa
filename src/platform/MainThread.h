#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// The main thread is where every piece of user-visible state lives. Work on
// other threads reaches that state only through runAndWait().
namespace MainThread {

// True on the application's main thread, and when no application exists yet.
inline bool isCurrent()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

// Runs the callable on the main thread and returns its result (or rethrows its
// exception) to the caller. On the main thread itself it runs directly, so it
// never waits for itself. A worker that calls this while the main thread is
// blocked waiting for that same worker deadlocks: the main thread must keep
// its event loop running while it waits for background work.
template <typename Function>
auto runAndWait(Function&& function) -> std::invoke_result_t<Function&>
{
    using Result = std::invoke_result_t<Function&>;
    if (isCurrent())
        return function();

    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                try {
                    function();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                try {
                    result.emplace(function());
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

} // namespace MainThread
