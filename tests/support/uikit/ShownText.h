#pragma once

#include <QString>

// A button's or menu item's text as the user reads it: the "&" that marks
// its mnemonic left out, a doubled "&&" shown as one.
inline QString shownText(const QString& label)
{
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i) == QLatin1Char('&') && i + 1 < label.size())
            ++i;
        shown += label.at(i);
    }
    return shown;
}
