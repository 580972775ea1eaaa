#pragma once

#include "core/PlatformError.h"

#include <QString>

#include <exception>

// The text the user would read for what the operation threw, or "(no error)".
template <typename Operation>
QString failureOf(Operation operation)
{
    try {
        operation();
    } catch (const std::exception& error) {
        return localizedDescription(error);
    }
    return QStringLiteral("(no error)");
}
