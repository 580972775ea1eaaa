/*
 * Sorts stored exceptions by throwing them again and catching them by type. description() and
 * isCancellation() both unwrap first, so they judge the original failure and not Qt's wrapper.
 */
#include "core/FutureError.h"

#include "core/PlatformError.h"

#include <QUnhandledException>

namespace FutureError {

std::exception_ptr unwrapped(const std::exception_ptr& error)
{
    try {
        // The pointer must not be null, for which rethrow_exception() is undefined; errorOf()
        // gives null on success, so test its answer first.
        std::rethrow_exception(error);
    } catch (const QUnhandledException& wrapper) {
        if (wrapper.exception())
            return wrapper.exception();
    } catch (...) {
    }
    return error;
}

QString description(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(unwrapped(error));
    } catch (const std::exception& failure) {
        return localizedDescription(failure);
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

bool isCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(unwrapped(error));
    } catch (const VelkError& thrown) {
        return thrown.kind() == VelkError::Kind::userCancelled;
    } catch (...) {
    }
    return false;
}

} // namespace FutureError
