#pragma once

class QAbstractItemView;

// The look every item list of the program gives its rows: no separator or
// grid lines between them and no alternating row colours, so each row stands
// on its own background. Apply it to any list, tree or table view.
namespace VelkListRow {

void apply(QAbstractItemView* view);

} // namespace VelkListRow
