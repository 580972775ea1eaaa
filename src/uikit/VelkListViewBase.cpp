/*
 * Shows the rows of a list reached through VelkListAccess and turns the user's row selection into
 * calls on that list. A change of the items rebuilds the rows; a change of the list's selection
 * only refreshes OK. The view keeps its own selection by id, in one of two fields chosen by
 * multiple_, so it survives a rebuild. refreshing_ marks changes the view makes to the widget
 * itself, which takeUserSelection() then ignores.
 */
#include "uikit/VelkListViewBase.h"

#include "uikit/VelkItemView.h"
#include "uikit/VelkListAccess.h"
#include "uikit/VelkListRow.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int listWidth = 640;
constexpr int listHeight = 440;
// Rows carry their item's id under this role, since a row's position can change with a rebuild.
constexpr int idRole = Qt::UserRole;

} // namespace

VelkListViewBase::VelkListViewBase(std::unique_ptr<VelkListAccess> access, bool allowMultipleSelection,
                                   QWidget* parent)
    : QWidget(parent)
    , access_(std::move(access))
    , multiple_(allowMultipleSelection)
    , pages_(new QStackedWidget(this))
    , list_(new QListWidget(pages_))
    , empty_(VelkText::plainLabel(pages_))
    , cancel_(VelkText::sheetButton(tr("Cancel"), 60, this))
    , ok_(VelkText::sheetButton(tr("OK"), 60, this))
{
    list_->setObjectName(QStringLiteral("itemList"));
    list_->setMinimumSize(listWidth, listHeight);
    list_->setSelectionMode(multiple_ ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // Lets the widget measure one row and reuse the result; the rows share one height, 23 + 2 * 6
    // = 35.
    list_->setUniformItemSizes(true);
    VelkListRow::apply(list_);
    empty_->setObjectName(QStringLiteral("emptyLabel"));
    empty_->setText(tr("No items."));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFixedSize(listWidth, listHeight);
    VelkText::makeSecondary(empty_);
    pages_->addWidget(list_);
    pages_->addWidget(empty_);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    connect(list_, &QListWidget::itemSelectionChanged, this, &VelkListViewBase::takeUserSelection);
    connect(cancel_, &QPushButton::clicked, this, [this] { confirmNothing(); });
    connect(ok_, &QPushButton::clicked, this, &VelkListViewBase::confirm);
    if (VelkListBase* list = access_->list()) {
        connect(list, &VelkListBase::itemsChanged, this, &VelkListViewBase::rebuild);
        connect(list, &VelkListBase::selectionChanged, this, &VelkListViewBase::showOkState);
        // By then the list's items are gone: only clear what shows them.
        connect(list, &QObject::destroyed, this, [this] {
            // Clearing a widget that has a selected row can report a selection change, which must
            // not pass for the user deselecting it.
            refreshing_ = true;
            list_->clear();
            refreshing_ = false;
            pages_->setCurrentWidget(empty_);
            ok_->setEnabled(false);
        });
    }
    rebuild();
    showOkState();
}

VelkListViewBase::~VelkListViewBase() = default;

bool VelkListViewBase::allowsMultipleSelection() const
{
    return multiple_;
}

QSet<QUuid> VelkListViewBase::viewSelection() const
{
    if (multiple_)
        return multiSelection_;
    return singleSelection_ ? QSet<QUuid>{*singleSelection_} : QSet<QUuid>{};
}

QListWidget* VelkListViewBase::listWidget() const
{
    return list_;
}

QLabel* VelkListViewBase::emptyLabel() const
{
    return empty_;
}

QPushButton* VelkListViewBase::cancelButton() const
{
    return cancel_;
}

QPushButton* VelkListViewBase::okButton() const
{
    return ok_;
}

void VelkListViewBase::rebuild()
{
    // Showing the list's rows must not count as the user selecting.
    refreshing_ = true;
    list_->clear();
    // The widget's selection went with clear(), but the flag kept the stored ids untouched, so
    // this is still what the user picked.
    const QSet<QUuid> selected = viewSelection();
    for (qsizetype position = 0; position < access_->count(); ++position) {
        const VelkItem* item = access_->itemAt(position);
        if (!item)
            continue;
        // Passing the list as parent appends the row at once; setItemWidget() and setSelected()
        // need it to be in the list already.
        auto* row = new QListWidgetItem(list_);
        row->setData(idRole, item->id());
        auto* view = new VelkItemView(*item);
        row->setSizeHint(view->sizeHint());
        list_->setItemWidget(row, view);
        // An id whose item has gone matches no row but stays stored, so the row is selected again
        // if the item returns before the user selects something else.
        row->setSelected(selected.contains(item->id()));
    }
    pages_->setCurrentWidget(access_->count() == 0 ? static_cast<QWidget*>(empty_) : list_);
    refreshing_ = false;
}

void VelkListViewBase::showOkState()
{
    ok_->setEnabled(!access_->selectionEmpty());
}

void VelkListViewBase::takeUserSelection()
{
    if (refreshing_)
        return;
    QSet<QUuid> ids;
    for (const QListWidgetItem* row : list_->selectedItems())
        ids.insert(row->data(idRole).toUuid());
    if (multiple_) {
        if (ids == multiSelection_)
            return;
        // Stored before the list is told, so a rebuild set off by that call restores the new
        // selection and not the previous one.
        multiSelection_ = ids;
        access_->setSelection(ids);
        return;
    }
    // In single selection mode the set holds at most one id, so its first element is the whole
    // selection.
    const std::optional<QUuid> id = ids.isEmpty() ? std::nullopt : std::optional<QUuid>(*ids.cbegin());
    if (id == singleSelection_)
        return;
    singleSelection_ = id;
    if (id)
        access_->setSelection({*id});
    else
        access_->clearSelection();
}

// With a single selectable row, OK can be enabled by a selection the list already had while
// nothing is picked here. That press ends in confirmNothing(), the same answer as Cancel gives.
void VelkListViewBase::confirm()
{
    if (multiple_)
        confirmListSelection();
    else if (singleSelection_)
        confirmItem(*singleSelection_);
    else
        confirmNothing();
}
