#pragma once

#include <QString>

#include <exception>

// The failures of work run through QtConcurrent, as the code that failed threw
// them.
namespace FutureError {

// QtConcurrent wraps exceptions that are not QExceptions in
// QUnhandledException; this gives back the one inside.
std::exception_ptr unwrapped(const std::exception_ptr& error);

// The text a user is shown for the failure (see localizedDescription()).
QString description(const std::exception_ptr& error);

} // namespace FutureError
