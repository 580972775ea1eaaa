#include "uikit/VelkListRow.h"

#include <QAbstractItemView>
#include <QTableView>

namespace VelkListRow {

void apply(QAbstractItemView* view)
{
    if (!view)
        return;
    view->setAlternatingRowColors(false);
    if (auto* table = qobject_cast<QTableView*>(view))
        table->setShowGrid(false);
}

} // namespace VelkListRow
