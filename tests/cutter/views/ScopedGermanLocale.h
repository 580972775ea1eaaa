#pragma once

#include <QLocale>

#include <clocale>
#include <string>

// German number conventions (a comma as decimal separator) for the life of
// the object: Qt's default locale, and the C library's where the machine has
// de_DE.UTF-8.
class ScopedGermanLocale
{
public:
    ScopedGermanLocale() : previousQt_(QLocale())
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        previousC_ = previous ? previous : "C";
        hasCLocale_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~ScopedGermanLocale()
    {
        QLocale::setDefault(previousQt_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    ScopedGermanLocale(const ScopedGermanLocale&) = delete;
    ScopedGermanLocale& operator=(const ScopedGermanLocale&) = delete;

    // Whether the C library's locale is German too.
    bool hasCLocale() const { return hasCLocale_; }

private:
    QLocale previousQt_;
    std::string previousC_;
    bool hasCLocale_ = false;
};
