#pragma once

#include "core/VelkError.h"

#include <QFuture>
#include <QString>

#include <exception>

// The failures of asynchronous work, as the code that failed threw them.
namespace FutureError {

// QtConcurrent wraps exceptions that are not QExceptions in
// QUnhandledException; this gives back the one inside.
std::exception_ptr unwrapped(const std::exception_ptr& error);

// The text a user is shown for the failure (see localizedDescription()).
QString description(const std::exception_ptr& error);

// Whether the failure is VelkError::userCancelled: work that was stopped, not
// work that went wrong.
bool isCancellation(const std::exception_ptr& error);

// What a finished future failed with, unwrapped; VelkError::userCancelled for
// one cancelled without an error; nothing when it succeeded. Never waits: the
// future must have finished.
template <typename T>
std::exception_ptr errorOf(const QFuture<T>& finished)
{
    Q_ASSERT(finished.isFinished());
    try {
        // Finished already: this only rethrows what the work failed with.
        QFuture<T>(finished).waitForFinished();
    } catch (...) {
        return unwrapped(std::current_exception());
    }
    if (finished.isCanceled())
        return std::make_exception_ptr(VelkError::userCancelled());
    return nullptr;
}

} // namespace FutureError
