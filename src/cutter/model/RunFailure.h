#pragma once

#include "core/PlatformError.h"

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

} // namespace CutterModel
