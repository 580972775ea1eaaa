#pragma once

class QPushButton;
class QString;
class QWidget;

// The shape both export result sheets share: a column 360 points wide with
// 12 between its rows, of the sheet's title (also its window's), the body and
// a row of two buttons at the trailing edge, the second the default, which
// Ctrl+Return presses too.
namespace CutterExportSheetLayout {

void build(QWidget* sheet, const QString& title, QWidget* body, QPushButton* action, QPushButton* ok);

} // namespace CutterExportSheetLayout
