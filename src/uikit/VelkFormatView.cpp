/*
 * Builds a line for each setting up front, then only shows, hides and refills them. A pick goes
 * from the box to the editor, which writes it into the caller's format and runs its rules;
 * formatChanged then brings refresh() in to read the format back. The buttons share close(), which
 * itself writes nothing to the format. order_ is the one sequence behind layout, tab order, first
 * focus and shownRows(), since the hashes rows_ and boxes_ have no order of their own.
 */
#include "uikit/VelkFormatView.h"

#include "uikit/VelkFormatEditor.h"
#include "uikit/VelkPullDownBox.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VelkFormatView::VelkFormatView(VelkBinding<VelkMediaFormat> format, VelkBinding<bool> isPresented,
                               bool showApplyToAll, ActionHandler onAction, QWidget* parent)
    : QWidget(parent)
    , editor_(new VelkFormatEditor(std::move(format), this))
    , order_{VelkFormatRow::format, VelkFormatRow::encoder, VelkFormatRow::sampleRate, VelkFormatRow::channel,
             VelkFormatRow::mode,   VelkFormatRow::quality, VelkFormatRow::bitrate}
    , applyToAll_(VelkText::sheetButton(tr("Apply to all"), 90, this))
    , cancel_(VelkText::sheetButton(tr("Cancel"), 60, this))
    , ok_(VelkText::sheetButton(tr("OK"), 60, this))
{
    auto* rows = new QVBoxLayout;
    // Rows the format does not show now get a line too, because refresh() and showEvent() use the
    // looked-up widgets without a null check.
    for (VelkFormatRow which : std::as_const(order_)) {
        auto* line = new QWidget(this);
        auto* title = VelkText::plainLabel(line);
        title->setText(VelkFormatRows::title(which));
        VelkText::fitWidth(title, 80);
        title->setMinimumHeight(17);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new VelkPullDownBox(line);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->setSpacing(8);
        lineLayout->addWidget(title);
        lineLayout->addWidget(box);
        lineLayout->addStretch(1);
        rows->addWidget(line);
        rows_.insert(which, line);
        boxes_.insert(which, box);
        // Only the user's picks write; refreshing sets texts and choices.
        connect(box, &VelkPullDownBox::picked, this, [this, which](qsizetype position) { editor_->pick(which, position); });
    }

    applyToAll_->setObjectName(QStringLiteral("applyToAllButton"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);
    setWindowTitle(tr("Output Format"));
    // Hidden rather than left out, so applyToAllButton() and the tab order have a button either
    // way.
    applyToAll_->setVisible(showApplyToAll);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->setContentsMargins(0, 10, 0, 0);
    buttons->addWidget(applyToAll_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(buttons);

    // Makes the slot for one button. The binding and handler are captured by value, as the
    // constructor's parameters are gone by the time of a click.
    const auto closing = [isPresented, onAction](VelkFormatAction action) {
        return [isPresented, onAction, action] { close(isPresented, onAction, action); };
    };
    connect(applyToAll_, &QPushButton::clicked, this, closing(VelkFormatAction::applyToAll));
    connect(cancel_, &QPushButton::clicked, this, closing(VelkFormatAction::cancel));
    connect(ok_, &QPushButton::clicked, this, closing(VelkFormatAction::ok));

    // Tab goes down the rows, then along the buttons; the buttons were made first.
    QWidget* previous = nullptr;
    // Links neighbours: seven boxes and three buttons make nine setTabOrder() calls. Hidden rows
    // are linked too, so a row that appears later already has its place.
    for (QWidget* next : boxesThenButtons()) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }

    connect(editor_, &VelkFormatEditor::formatChanged, this, &VelkFormatView::refresh);
    // The first fill is made by hand, since making the editor announces nothing.
    refresh();
}

void VelkFormatView::close(const VelkBinding<bool>& isPresented, const ActionHandler& onAction,
                           VelkFormatAction action)
{
    // A copy: lowering the flag may be what ends this sheet and its handler.
    const ActionHandler handler = onAction;
    // The flag goes down before the handler is called, so a handler that reads it sees the sheet
    // as closed. An empty handler is skipped, since calling an empty std::function throws.
    isPresented.set(false);
    if (handler)
        handler(action);
}

void VelkFormatView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first field, not whatever comes first in the dialog: a keyboard
    // user starts at the top.
    QWidget* focus = window()->focusWidget();
    // A focus already inside this view is kept, so a later show event does not send the user back
    // to the top. The window's own focus child is asked because it is known even while the window
    // is not active.
    if (focus && isAncestorOf(focus))
        return;
    for (VelkFormatRow which : std::as_const(order_)) {
        if (!rows_.value(which)->isHidden()) {
            boxes_.value(which)->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void VelkFormatView::refresh()
{
    // One copy serves the whole pass, so the rows, choices and texts agree with each other.
    const VelkMediaFormat format = editor_->format();
    const QList<VelkFormatRow> visible = VelkFormatRows::visibleRows(format);
    for (VelkFormatRow which : std::as_const(order_)) {
        const bool shown = visible.contains(which);
        rows_.value(which)->setVisible(shown);
        // A hidden box keeps its old choices; the pass that shows it again refills it. When
        // libopus goes from CBR to VBR, the bitrate line stays and the quality line appears above
        // it.
        if (!shown)
            continue;
        VelkPullDownBox* box = boxes_.value(which);
        box->setOptions(VelkFormatRows::optionTexts(which, format));
        box->setText(VelkFormatRows::valueText(which, format));
    }
}

QList<QWidget*> VelkFormatView::boxesThenButtons() const
{
    QList<QWidget*> widgets;
    for (VelkFormatRow which : order_)
        widgets << boxes_.value(which);
    widgets << applyToAll_ << cancel_ << ok_;
    return widgets;
}

QWidget* VelkFormatView::row(VelkFormatRow row) const
{
    return rows_.value(row);
}

VelkPullDownBox* VelkFormatView::box(VelkFormatRow row) const
{
    return boxes_.value(row);
}

QList<VelkFormatRow> VelkFormatView::shownRows() const
{
    QList<VelkFormatRow> shown;
    for (VelkFormatRow which : order_) {
        // Asks whether the line itself was hidden. isVisible() would also be false for every row
        // while the sheet is not on screen.
        if (!rows_.value(which)->isHidden())
            shown << which;
    }
    return shown;
}

QPushButton* VelkFormatView::applyToAllButton() const
{
    return applyToAll_;
}

QPushButton* VelkFormatView::cancelButton() const
{
    return cancel_;
}

QPushButton* VelkFormatView::okButton() const
{
    return ok_;
}
