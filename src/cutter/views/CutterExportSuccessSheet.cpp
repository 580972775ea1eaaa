/*
 * Mirrors the view model's exported files as a column of caption labels in a scroll area. The
 * constructor hands the widgets to the shared sheet layout and fills the list once; after that
 * exportedFilesChanged rebuilds it whole. The labels are the sheet's own record of the names, so
 * fileNames reads them back. Both buttons close the sheet by clearing the view model's presented
 * flag, not by closing the widget.
 */
#include "cutter/views/CutterExportSuccessSheet.h"

#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterExportSheetLayout.h"
#include "cutter/views/CutterViewStyle.h"
#include "uikit/VelkText.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int listHeight = 120;

} // namespace

CutterExportSuccessSheet::CutterExportSuccessSheet(CutterViewModel* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , scroll_(new QScrollArea(this))
    , names_(new QWidget)
    , namesLayout_(new QVBoxLayout(names_))
    , show_(VelkText::sheetButton(tr("Show in File Manager"), 120, this))
    , ok_(VelkText::sheetButton(tr("OK"), 80, this))
{
    show_->setObjectName(QStringLiteral("showInFileManagerButton"));
    ok_->setObjectName(QStringLiteral("okButton"));

    namesLayout_->setContentsMargins(0, 0, 0, 0);
    namesLayout_->setSpacing(4);
    namesLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setObjectName(QStringLiteral("exportedFiles"));
    scroll_->setWidget(names_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setMaximumHeight(listHeight);

    CutterExportSheetLayout::build(this, tr("Export completed successfully"), scroll_, show_, ok_);

    connect(show_, &QPushButton::clicked, this, [this] {
        if (!vm_)
            return;
        vm_->showExportedFileInFileManager();
        vm_->setPresentedExportSuccess(false);
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->setPresentedExportSuccess(false);
    });
    connect(vm, &CutterViewModel::exportedFilesChanged, this, &CutterExportSuccessSheet::showFiles);
    // The signal reports later changes only, so the files already there are shown by hand.
    showFiles();
}

QStringList CutterExportSuccessSheet::fileNames() const
{
    QStringList names;
    // The labels are direct children of names_ in the order they were added, which is the order
    // returned here.
    for (const QLabel* label : names_->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        names.append(label->text());
    return names;
}

void CutterExportSuccessSheet::showFiles()
{
    // takeAt gives back the layout entry alone. The label must be deleted too, or it would stay a
    // child of names_ and fileNames would still list it.
    while (QLayoutItem* entry = namesLayout_->takeAt(0)) {
        delete entry->widget();
        delete entry;
    }
    if (!vm_)
        return;
    for (const QUrl& file : vm_->exportedFiles())
        namesLayout_->addWidget(CutterViewStyle::captionLabel(file.fileName(), names_));
    // The area grows with the list up to its limit, then scrolls.
    scroll_->setFixedHeight(qMin(listHeight, names_->sizeHint().height()));
}
