/*
 * Gives a button one text as both tooltip and accessible name; null is ignored.
 */
#include "uikit/VelkIconButton.h"

#include <QAbstractButton>

namespace VelkIconButton {

void describe(QAbstractButton* button, const QString& whatItDoes)
{
    if (!button)
        return;
    button->setToolTip(whatItDoes);
    button->setAccessibleName(whatItDoes);
}

} // namespace VelkIconButton
