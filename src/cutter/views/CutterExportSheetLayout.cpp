/*
 * Sets up the common frame of an export result sheet around a body and two buttons the caller has
 * already made, and keeps no state of its own.
 */
#include "cutter/views/CutterExportSheetLayout.h"

#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace CutterExportSheetLayout {

namespace {

constexpr int exportSheetWidth = 360;

} // namespace

void build(QWidget* sheet, const QString& title, QWidget* body, QPushButton* action, QPushButton* ok)
{
    sheet->setFixedWidth(exportSheetWidth);
    sheet->setWindowTitle(title);
    QLabel* heading = VelkText::sheetTitle(title, sheet);
    ok->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(action);
    buttons->addWidget(ok);

    // Constructing the layout on the sheet installs it, so the body and buttons added below become
    // the sheet's children.
    auto* layout = new QVBoxLayout(sheet);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addLayout(buttons);
}

} // namespace CutterExportSheetLayout
