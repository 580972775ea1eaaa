#pragma once

#include <QString>

class QAbstractButton;

// A button that shows only a symbol says what it does twice: as its tooltip,
// for the pointer, and as its accessible name, for screen readers (which
// read a tooltip only as a description, after a name the button lacks).
namespace VelkIconButton {

void describe(QAbstractButton* button, const QString& whatItDoes);

} // namespace VelkIconButton
