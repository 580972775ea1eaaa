#include "cutter/views/CutterExportSheetLayout.h"

#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace CutterExportSheetLayout {

namespace {

constexpr int sheetWidth = 360;

} // namespace

void build(QWidget* sheet, const QString& title, QWidget* body, QPushButton* action, QPushButton* ok)
{
    sheet->setFixedWidth(sheetWidth);
    QLabel* heading = VelkText::plainLabel(sheet);
    heading->setObjectName(QStringLiteral("sheetTitle"));
    heading->setText(title);
    heading->setFont(VelkText::headline(heading->font()));
    heading->setAlignment(Qt::AlignCenter);
    ok->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(action);
    buttons->addWidget(ok);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(sheet);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addLayout(buttons);
}

} // namespace CutterExportSheetLayout
