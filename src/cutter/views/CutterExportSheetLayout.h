#pragma once

class QPushButton;
class QString;
class QWidget;

// The shape both export result sheets share: a column 360 points wide with
// 12 between its rows, of a bold title, the body and a centred row of two
// buttons, the second of which Ctrl+Return presses.
namespace CutterExportSheetLayout {

void build(QWidget* sheet, const QString& title, QWidget* body, QPushButton* action, QPushButton* ok);

} // namespace CutterExportSheetLayout
