/*
 * Joins a segment model, a row view and the owner's callbacks into one widget. The selection
 * binding is what counts: showSelection copies it into the rows, takeUserSelection copies a user's
 * choice back, and showingSelection_ keeps the first from setting off the second. Row buttons and
 * the delete command end in a callback, apart from edit, which stores the segment in editing_ and
 * raises editorShown_, the flag the sheet presenter is bound to. The model must be given to the
 * rows before their selection model is connected.
 */
#include "cutter/views/CutterSegmentListView.h"

#include "cutter/views/CutterSegmentEditor.h"
#include "cutter/views/CutterSegmentListModel.h"
#include "cutter/views/SegmentListEdits.h"
#include "cutter/views/SegmentRowsView.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkIconButton.h"
#include "uikit/VelkSheetPresenter.h"
#include "uikit/VelkSymbol.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CutterSegmentListView::CutterSegmentListView(SegmentListBinding segments, VelkBinding<std::optional<QUuid>> selection,
                                             Actions actions, QWidget* parent)
    : QWidget(parent)
    , selection_(std::move(selection))
    , actions_(std::move(actions))
    , model_(new CutterSegmentListModel(std::move(segments), this))
    , rows_(new SegmentRowsView(this))
    , add_(new QPushButton(tr("+ Add"), this))
    , detect_(new QPushButton(tr("Detect"), this))
    , settings_(new QToolButton(this))
    , editorShown_(new VelkFlag(this))
    , editorPresenter_(nullptr)
{
    add_->setObjectName(QStringLiteral("addButton"));
    add_->setToolTip(tr("Add a new segment"));
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter could then press
    // them.
    add_->setAutoDefault(false);
    detect_->setObjectName(QStringLiteral("detectButton"));
    detect_->setToolTip(tr("Detect segments by silence"));
    detect_->setAutoDefault(false);
    settings_->setObjectName(QStringLiteral("silenceSettingsButton"));
    settings_->setIcon(VelkSymbol::icon(QStringLiteral("slider.horizontal.3")));
    VelkIconButton::describe(settings_, tr("Silence Detection Settings"));
    settings_->setAutoRaise(true);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 8, 4);
    header->setSpacing(6);
    header->addWidget(add_);
    header->addWidget(detect_);
    header->addWidget(settings_);
    header->addStretch();

    rows_->setSegmentModel(model_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(rows_, 1);

    editorPresenter_ = new VelkSheetPresenter(
        this, editorShown_->binding(),
        [this]() -> QWidget* {
            // The id is taken instead of a row number because rows can move while the sheet is
            // open: a segment opened at row 2 and since moved to row 0 is looked up again when the
            // effects are applied, and gives 0.
            const QUuid id = editing_->id();
            return new CutterSegmentEditor(
                editing_,
                [this, id] { applyEffectsToAll(SegmentListEdits::indexOf(model_->segments(), id)); },
                editorShown_->binding(), actions_.onSegmentChanged);
        },
        VelkSheetDialog::Sizing::fitsContent, VelkSheetPresenter::lowersFlag(editorShown_->binding()));

    // Calling an empty std::function throws, so each action is tested before it is called.
    connect(add_, &QPushButton::clicked, this, [this] {
        if (actions_.onAdd)
            actions_.onAdd();
    });
    connect(detect_, &QPushButton::clicked, this, [this] {
        if (actions_.onDetectSilence)
            actions_.onDetectSilence();
    });
    connect(settings_, &QToolButton::clicked, this, [this] {
        if (actions_.onSilenceSettings)
            actions_.onSilenceSettings();
    });
    connect(rows_, &SegmentRowsView::deleteRequested, this, &CutterSegmentListView::deleteSelected);
    connect(rows_, &SegmentRowsView::buttonClicked, this, [this](int row, CutterSegmentRowDelegate::Button button) {
        const std::shared_ptr<CutterSegment> segment = model_->segmentAt(row);
        // A row with no segment behind it ends here, so the cases below can use the pointer.
        if (!segment)
            return;
        switch (button) {
        case CutterSegmentRowDelegate::Button::edit:
            editSegment(row);
            break;
        case CutterSegmentRowDelegate::Button::preview:
            if (actions_.onPreview)
                actions_.onPreview(segment);
            break;
        case CutterSegmentRowDelegate::Button::remove:
            if (actions_.onDelete)
                actions_.onDelete(segment);
            break;
        case CutterSegmentRowDelegate::Button::none:
            break;
        }
    });

    connect(rows_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CutterSegmentListView::takeUserSelection);
    // A reset forgets the view's selection; the binding still has it.
    connect(model_, &QAbstractItemModel::modelReset, this, &CutterSegmentListView::showSelection);
    selection_.onChange(this, [this] { showSelection(); });
    showSelection();
}

CutterSegmentListView::~CutterSegmentListView() = default;

// A selected id that no row carries clears the rows but stays in the binding, since
// takeUserSelection returns early while the flag is up. selectionChanged arrives during the calls
// below, so the flag has to be raised before them and lowered only after them.
void CutterSegmentListView::showSelection()
{
    const std::optional<QUuid> selected = selection_.get();
    const int row = selected ? model_->rowOf(*selected) : -1;
    showingSelection_ = true;
    if (row < 0) {
        rows_->selectionModel()->clearSelection();
    } else {
        const QModelIndex index = model_->index(row);
        rows_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        rows_->scrollTo(index);
    }
    showingSelection_ = false;
}

void CutterSegmentListView::takeUserSelection()
{
    if (showingSelection_)
        return;
    // An empty selection, or a row without a segment, leaves the id unset and so clears the
    // binding.
    const QModelIndexList selected = rows_->selectionModel()->selectedRows();
    std::optional<QUuid> id;
    if (!selected.isEmpty()) {
        if (const std::shared_ptr<CutterSegment> segment = model_->segmentAt(selected.first().row()))
            id = segment->id();
    }
    selection_.set(id);
}

void CutterSegmentListView::applyEffectsToAll(qsizetype index)
{
    SegmentListEdits::applyEffectsToAll(model_->segments(), index);
}

// The target comes from the binding, not from the rows, and nothing is removed here: the owner's
// callback gets the segment.
void CutterSegmentListView::deleteSelected()
{
    const std::shared_ptr<CutterSegment> segment =
        SegmentListEdits::deleteTarget(model_->segments(), selection_.get());
    if (segment && actions_.onDelete)
        actions_.onDelete(segment);
}

void CutterSegmentListView::editSegment(int row)
{
    const std::shared_ptr<CutterSegment> segment = model_->segmentAt(row);
    if (!segment)
        return;
    // Stored before the flag goes up, because the sheet's content builder dereferences editing_.
    // The shared pointer also keeps the segment alive should it leave the list meanwhile.
    editing_ = segment;
    editorShown_->setValue(true);
}
