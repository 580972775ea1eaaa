/*
 * Shows the view model's export error with two buttons that dismiss it by lowering the model's
 * flag, not by closing the widget; one of them then asks for the log.
 */
#include "cutter/views/CutterExportFailureSheet.h"

#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterExportSheetLayout.h"
#include "cutter/views/CutterViewStyle.h"
#include "uikit/VelkText.h"

#include <QLabel>
#include <QPushButton>

CutterExportFailureSheet::CutterExportFailureSheet(CutterViewModel* vm, VelkBinding<bool> showLog, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , error_(CutterViewStyle::captionLabel(vm->exportFailureError(), this))
    , showLog_(VelkText::sheetButton(tr("Show Log..."), 100, this))
    , ok_(VelkText::sheetButton(tr("OK"), 80, this))
{
    error_->setObjectName(QStringLiteral("exportError"));
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showLog_->setObjectName(QStringLiteral("showLogButton"));
    ok_->setObjectName(QStringLiteral("okButton"));

    CutterExportSheetLayout::build(this, tr("Export could not be completed"), error_, showLog_, ok_);

    // The failure flag goes down before the log flag goes up, so that one sheet is withdrawn
    // before the other is requested. The binding is captured by copy because the constructor's
    // parameter is gone by the time of a click.
    connect(showLog_, &QPushButton::clicked, this, [this, showLog] {
        if (vm_)
            vm_->setPresentedExportFailure(false);
        showLog.set(true);
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->setPresentedExportFailure(false);
    });
    // Keeps the text current if the error changes while the sheet exists.
    connect(vm, &CutterViewModel::exportFailureErrorChanged, error_, &QLabel::setText);
}
