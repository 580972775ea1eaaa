/*
 * Builds the exception's two text forms and picks the user's text for a caught failure by its
 * dynamic type.
 */
#include "core/PlatformError.h"

#include "core/VelkError.h"

#include <QCoreApplication>

// utf8_ is converted from description_, so description_ must stay declared before it.
PlatformError::PlatformError(QString description)
    : description_(std::move(description))
    , utf8_(description_.toUtf8())
{
}

QString localizedDescription(const std::exception& error)
{
    if (const auto* velk = dynamic_cast<const VelkError*>(&error))
        return velk->localizedDescription();
    if (const auto* platform = dynamic_cast<const PlatformError*>(&error))
        return platform->localizedDescription();
    return QString::fromUtf8(error.what());
}

QString localizedDescription(const std::exception_ptr& error)
{
    try {
        // Rethrowing gives access to the held exception; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return localizedDescription(caught);
    } catch (...) {
        return QCoreApplication::translate("PlatformError", "An unknown error occurred.");
    }
}
