#pragma once

#include "core/FutureError.h"
#include "core/PlatformError.h"

#include <QFuture>
#include <QString>
#include <QUnhandledException>

#include <exception>
#include <optional>

namespace CutterModel {

// Reads the outcome of finished background work (`read` waits on or reads a
// finished QFuture) and answers the text the user is shown when it failed,
// or nothing when it succeeded. QtConcurrent hands exceptions that are not
// QExceptions on wrapped in QUnhandledException; the original is unwrapped.
template <typename Read>
std::optional<QString> failureOf(Read&& read)
{
    try {
        read();
        return std::nullopt;
    } catch (const QUnhandledException& wrapped) {
        try {
            if (wrapped.exception())
                std::rethrow_exception(wrapped.exception());
        } catch (const std::exception& error) {
            return localizedDescription(error);
        } catch (...) {
        }
        return localizedDescription(wrapped);
    } catch (const std::exception& error) {
        return localizedDescription(error);
    }
}

// The text the user is shown for a finished future that failed (a future
// cancelled without an error counts as stopped), or nothing when it succeeded.
template <typename T>
std::optional<QString> futureFailure(const QFuture<T>& finished)
{
    const std::exception_ptr error = FutureError::errorOf(finished);
    if (!error)
        return std::nullopt;
    return failureOf([&error] { std::rethrow_exception(error); });
}

} // namespace CutterModel
