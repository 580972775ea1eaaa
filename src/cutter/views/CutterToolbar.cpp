/*
 * Lays out one row of controls and turns their clicks into calls on the view model, the item or
 * the project controller. Opening a file and opening the music library first pass through
 * guardUnsavedChanges, and their work sits in the callback given to it. The merge box and the
 * export button keep no state of their own: refresh() copies it from the item at construction and
 * again after the item's signals.
 */
#include "cutter/views/CutterToolbar.h"

#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterFormatGroup.h"
#include "cutter/views/CutterSymbolButton.h"
#include "uikit/AudioFilePicker.h"
#include "uikit/VelkOutputFolderField.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace {

// The symbols of the toolbar's buttons, smaller than the transport's.
constexpr int toolbarSymbolSide = 18;

} // namespace

CutterToolbar::CutterToolbar(CutterViewModel* vm, const std::shared_ptr<CutterItem>& item,
                             VelkProjectVM<CutterJob>* projects, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , item_(item)
    , projects_(projects)
    , open_(CutterSymbolButton::make(QStringLiteral("doc.badge.plus"), tr("Open an audio file"), toolbarSymbolSide,
                                          false, this))
    , musicLibrary_(CutterSymbolButton::make(QStringLiteral("music.note.list"), tr("Browse Music Library"),
                                                  toolbarSymbolSide, false, this))
    , folder_(new VelkOutputFolderField(vm->outDir(), this))
    , format_(new CutterFormatGroup(item, this))
    , merge_(new QCheckBox(tr("Merge into one file"), this))
    , export_(new QPushButton(tr("Export"), this))
{
    open_->setObjectName(QStringLiteral("openFileButton"));
    musicLibrary_->setObjectName(QStringLiteral("musicLibraryButton"));
    folder_->setFieldHeight(28);
    folder_->setMinimumFieldWidth(200);
    merge_->setObjectName(QStringLiteral("mergeToggle"));
    export_->setObjectName(QStringLiteral("exportButton"));
    export_->setToolTip(tr("Export segments to output folder"));
    export_->setDefault(true); // the prominent one
    export_->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 20);
    layout->setSpacing(8);
    layout->addWidget(open_);
    layout->addWidget(musicLibrary_);
    // The stretch factor of 1 hands spare width to the folder field before the other controls.
    layout->addWidget(folder_, 1);
    layout->addWidget(format_);
    layout->addStretch();
    layout->addWidget(merge_);
    layout->addWidget(export_);

    connect(open_, &QToolButton::clicked, this, [this] {
        if (!projects_)
            return;
        // Both callbacks hold the toolbar through a QPointer: if it is destroyed before one of
        // them runs, that callback does nothing.
        projects_->guardUnsavedChanges([self = QPointer<CutterToolbar>(this)] {
            if (!self)
                return;
            AudioFilePicker::chooseOne(self, [self](const QUrl& url) {
                if (self && self->vm_)
                    self->vm_->importURLs({url});
            });
        });
    });
    connect(musicLibrary_, &QToolButton::clicked, this, [this] {
        if (!projects_)
            return;
        // Only the view model is needed here, so the callback copies its QPointer and does not
        // depend on the toolbar still existing.
        projects_->guardUnsavedChanges([vm = vm_] {
            if (vm)
                vm->setPresentedMusicLibrary(true);
        });
    });
    // clicked comes from the user and not from setChecked(), so refresh() can set the box without
    // writing the mode back to the item.
    connect(merge_, &QCheckBox::clicked, this, [this](bool on) {
        item_->setExportMode(on ? CutterExportMode::merged : CutterExportMode::perSegment);
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->exportSegments();
    });
    connect(item.get(), &CutterItem::exportModeChanged, this, &CutterToolbar::refresh);
    connect(item.get(), &CutterItem::segmentsChanged, this, &CutterToolbar::refresh);
    refresh();
}

CutterToolbar::~CutterToolbar() = default;

void CutterToolbar::refresh()
{
    merge_->setChecked(item_->exportMode() == CutterExportMode::merged);
    // Without segments the button is disabled; segmentsChanged brings control back here when the
    // list changes.
    export_->setEnabled(item_->hasSegments());
}
