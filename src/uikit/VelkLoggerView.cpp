/*
 * Builds the log sheet's widgets and keeps them in step with the view model, which holds the
 * level, the search text and the log itself. User actions go into the model; its change signals
 * come back to showText(), showLoading() and showLevel(), which read what to display from it. The
 * constructor shows the present state by hand, connects the signals, and starts the first load
 * last, so that the load's signals already find their slots.
 */
#include "uikit/VelkLoggerView.h"

#include "uikit/VelkAlertModifier.h"
#include "uikit/VelkActivityIndicator.h"
#include "uikit/VelkIconButton.h"
#include "uikit/VelkLoggerVM.h"
#include "uikit/VelkSearchBar.h"
#include "uikit/VelkSymbol.h"
#include "uikit/VelkText.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Level = VelkLogger::Level;

// The order here is the order in the picker, below "All".
constexpr Level allLevels[] = {Level::debug, Level::info, Level::warn, Level::error};

// "DEBUG" becomes "Debug".
QString capitalised(const QString& tag)
{
    return tag.left(1).toUpper() + tag.mid(1).toLower();
}

} // namespace

// Members are built in the header's order, which matters twice: search_ takes its binding from
// vm_, and activity_ takes reload_ as its parent.
VelkLoggerView::VelkLoggerView(VelkBinding<bool> isPresented, VelkLoggerVM* vm, QWidget* parent)
    : QWidget(parent)
    , isPresented_(std::move(isPresented))
    , vm_(vm ? vm : new VelkLoggerVM(VelkLoggerVM::standardReader()))
    , text_(new QPlainTextEdit(this))
    , levels_(new QComboBox(this))
    , search_(new VelkSearchBar(vm_->searchTextBinding(), tr("Search log..."), this))
    , reload_(new QToolButton(this))
    , activity_(new VelkActivityIndicator(reload_))
    , export_(VelkText::sheetButton(tr("Export"), 0, this))
    , close_(VelkText::sheetButton(tr("Close"), 0, this))
{
    // Also for a model handed in: the view becomes its parent and deletes it.
    vm_->setParent(this);
    setMinimumSize(800, 400);
    setWindowTitle(tr("Log"));

    text_->setObjectName(QStringLiteral("logText"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A faint grey panel with round corners, the same on light and dark palettes.
    text_->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background-color: rgba(128, 128, 128, 26); border: none; border-radius: 8px; padding: 8px; }"));

    auto* levelLabel = new QLabel(tr("Log Level"), this);
    levels_->setObjectName(QStringLiteral("levelPicker"));
    levels_->setFixedWidth(150);
    // The item data carries the choice: -1 for every level, otherwise the level's number. A level
    // with a negative number would be read back as "All".
    levels_->addItem(tr("All"), -1);
    for (Level level : allLevels)
        levels_->addItem(capitalised(VelkLogger::rawValue(level)), int(level));
    levelLabel->setBuddy(levels_);

    search_->setObjectName(QStringLiteral("searchBar"));

    reload_->setObjectName(QStringLiteral("reloadButton"));
    reload_->setAutoRaise(true);
    VelkIconButton::describe(reload_, tr("Reload"));
    activity_->hide();

    // Neither is the default: Return belongs to the search field.
    export_->setObjectName(QStringLiteral("exportButton"));
    close_->setObjectName(QStringLiteral("closeButton"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(levelLabel);
    controls->addWidget(levels_);
    controls->addWidget(search_, 1);
    controls->addWidget(reload_);
    controls->addWidget(export_);
    controls->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addLayout(controls);

    // A failed export reports over this sheet.
    new VelkAlertModifier(this, vm_->exportAlert());

    // A model handed in may already hold text, a level or a running load, and signals tell only of
    // later changes. The picker is set before its own signal is connected, so this first fill
    // writes nothing back.
    showText();
    showLoading(vm_->isLoading());
    showLevel();
    connect(vm_, &VelkLoggerVM::filteredContentChanged, this, &VelkLoggerView::showText);
    connect(vm_, &VelkLoggerVM::isLoadingChanged, this, &VelkLoggerView::showLoading);
    connect(vm_, &VelkLoggerVM::selectedLevelChanged, this, &VelkLoggerView::showLevel);

    // Only a choice made in the picker may reach the model. Without the flag, showLevel() moving
    // the index would assign the same level again, and the model announces even an unchanged
    // value, so the text would be filtered once more for nothing.
    connect(levels_, &QComboBox::currentIndexChanged, this, [this] {
        if (refreshing_)
            return;
        const int level = levels_->currentData().toInt();
        vm_->setSelectedLevel(level < 0 ? std::nullopt : std::optional<Level>(Level(level)));
    });
    connect(reload_, &QToolButton::clicked, vm_, &VelkLoggerVM::loadLog);
    connect(export_, &QPushButton::clicked, this, [this] { vm_->exportShownText(this); });
    // The view doesn't hide itself; it only clears the binding, and whoever presents the sheet
    // acts on that.
    connect(close_, &QPushButton::clicked, this, [this] { isPresented_.set(false); });

    vm_->loadLog();
}

VelkLoggerVM* VelkLoggerView::vm() const { return vm_; }
QPlainTextEdit* VelkLoggerView::textView() const { return text_; }
QComboBox* VelkLoggerView::levelPicker() const { return levels_; }
VelkSearchBar* VelkLoggerView::searchBar() const { return search_; }
QToolButton* VelkLoggerView::reloadButton() const { return reload_; }
QPushButton* VelkLoggerView::exportButton() const { return export_; }
QPushButton* VelkLoggerView::closeButton() const { return close_; }

void VelkLoggerView::showText()
{
    // Replaces the whole document, so a selection is lost and the cursor returns to the start with
    // each change of filter or content.
    text_->setPlainText(vm_->filteredContent());
}

void VelkLoggerView::showLoading(bool isLoading)
{
    // The indicator takes the place of the button's symbol; the button stays pressable.
    reload_->setIcon(isLoading ? QIcon() : VelkSymbol::icon(QStringLiteral("arrow.clockwise")));
    // The indicator is in no layout, so it is fitted to the button's present size each time: a 28
    // by 28 button leaves it 20 by 20.
    activity_->setGeometry(reload_->rect().adjusted(4, 4, -4, -4));
    activity_->setVisible(isLoading);
}

void VelkLoggerView::showLevel()
{
    const std::optional<Level> level = vm_->selectedLevel();
    // No level looks up -1 and so lands on "All", the reverse of the mapping in the picker's
    // handler.
    const int index = levels_->findData(level ? int(*level) : -1);
    // setCurrentIndex() emits its signal before it returns, so the flag needs to be up only around
    // this one call.
    refreshing_ = true;
    levels_->setCurrentIndex(index);
    refreshing_ = false;
}
