#pragma once

#include <QException>
#include <QString>

#include <exception>

// A failure reported by the system or a library rather than by the program's
// own rules (a file that cannot be read, a process that cannot be started,
// JSON that does not parse). It carries the text the user is shown.
class PlatformError : public QException
{
public:
    explicit PlatformError(QString description);

    const QString& localizedDescription() const { return description_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    void raise() const override { throw *this; }
    PlatformError* clone() const override { return new PlatformError(*this); }

private:
    QString description_;
    QByteArray utf8_;
};

// The text a user is shown for any failure the program catches: the fixed
// message of a VelkError, the description of a PlatformError, or what() of
// anything else.
QString localizedDescription(const std::exception& error);
// The same for a caught error of any kind; "An unknown error occurred." for
// one that is not a std::exception.
QString localizedDescription(const std::exception_ptr& error);
