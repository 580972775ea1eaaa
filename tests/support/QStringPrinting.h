#pragma once

#include <QString>

#include <ostream>
#include <string>

// How GoogleTest shows a QString in a failure message: its text, in quotes,
// rather than its bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The text of a QString for a failure message.
inline std::string show(const QString& text)
{
    return text.toStdString();
}
