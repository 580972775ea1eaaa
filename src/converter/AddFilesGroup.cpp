/*
 * Lays out a flat button, a thin divider and a chevron button on a painted capsule, and passes
 * what the user asks for to the view model. The button and the Ctrl+O action both end in
 * chooseFiles(), which hands the chosen files to importURLs(); the two menu entries only raise a
 * flag there. Show and hide events announce whether the shortcut is live. The view model is held
 * weakly, so each callback checks it before use.
 */
#include "converter/AddFilesGroup.h"

#include "converter/ConvertingViewModel.h"
#include "uikit/AudioFilePicker.h"
#include "uikit/SecondaryColour.h"
#include "uikit/TintedSymbol.h"
#include "uikit/VelkIconButton.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

AddFilesGroup::AddFilesGroup(ConvertingViewModel* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , add_(new QPushButton(tr("Add"), this))
    , more_(new QToolButton(this))
    , menu_(new QMenu(this))
    , addAction_(new QAction(tr("Add"), this))
{
    // At least the capsule's 70 by 23, wider where the font needs it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    add_->setObjectName(QStringLiteral("addButton"));
    add_->setFlat(true);
    // In a dialog, an auto-default button could be pressed by Enter typed in another field.
    add_->setAutoDefault(false);
    add_->setCursor(Qt::PointingHandCursor);
    add_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 0 0 6px; }"));
    more_->setObjectName(QStringLiteral("importMenuButton"));
    more_->setAutoRaise(true);
    VelkIconButton::describe(more_, tr("Add from the Music Library or the Recent Files"));
    more_->setIcon(TintedSymbol::icon(QStringLiteral("chevron.down"), 12, SecondaryColour::onWindow(palette()), this));
    auto* divider = new QFrame(this);
    // 23 - 2 = 21 pixels, which with the layout's margins of 1 above and below fills the capsule's
    // height.
    divider->setFixedSize(1, capsuleHeight - 2);
    QColor separator = SecondaryColour::onWindow(palette());
    separator.setAlphaF(0.4f);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, separator);
    divider->setPalette(dividerPalette);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 2, 1);
    layout->setSpacing(8);
    // The stretch gives "Add" whatever width sizeHint() adds beyond what the parts need.
    layout->addWidget(add_, 1);
    layout->addWidget(divider);
    layout->addWidget(more_);

    menu_->addAction(tr("Music Library"), this, [this] {
        if (vm_)
            vm_->setPresentedMusicLibrary(true);
    });
    menu_->addAction(tr("Recent"), this, [this] {
        if (vm_)
            vm_->setPresentedRecent(true);
    });

    // Ctrl+O with no other key, live while the button is on screen.
    addAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    addAction_->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only through a widget that carries its action, so the key goes quiet when
    // this button is hidden.
    add_->addAction(addAction_);
    connect(addAction_, &QAction::triggered, this, &AddFilesGroup::chooseFiles);
    connect(add_, &QPushButton::clicked, this, &AddFilesGroup::chooseFiles);
    connect(more_, &QToolButton::clicked, this,
            [this] { menu_->popup(more_->mapToGlobal(QPoint(0, more_->height()))); });
}

QSize AddFilesGroup::sizeHint() const
{
    // The larger of both in each direction: a layout asking for 64 by 27 gives 70 by 27.
    return layout()->sizeHint().expandedTo(QSize(capsuleWidth, capsuleHeight));
}

QSize AddFilesGroup::minimumSizeHint() const
{
    return sizeHint();
}

void AddFilesGroup::chooseFiles()
{
    AudioFilePicker::choose(this, [this](const QList<QUrl>& urls) {
        if (vm_)
            vm_->importURLs(urls);
    });
}

void AddFilesGroup::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(Qt::gray);
    fill.setAlphaF(0.2f);
    QPainterPath capsule;
    // A parent paints before its children, so the fill lies under the buttons.
    capsule.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(capsule, fill);
}

// Qt also sends this to a child when its hidden parent appears, so showing the page around the
// capsule takes the key too.
void AddFilesGroup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit shortcutLiveChanged(true);
}

void AddFilesGroup::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit shortcutLiveChanged(false);
}
