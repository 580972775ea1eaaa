#pragma once

#include "uikit/VelkBinding.h"

#include <QLineEdit>

// A one-line search field bound to a text its caller owns. Every keystroke
// writes the text (not only Return); every assignment of the text from
// outside shows in the field.
class VelkSearchBar : public QLineEdit
{
    Q_OBJECT

public:
    VelkSearchBar(VelkBinding<QString> text, const QString& placeholder, QWidget* parent = nullptr);

private:
    void refresh();

    VelkBinding<QString> text_;
};
