/*
 * Shows the output folder's path in a rounded field, with a button inside it that reveals the
 * folder and one beside it that picks another. The view model's VelkOutputFolder holds the value:
 * a pick is written there, and its urlChanged signal brings the field up to date through
 * refresh(). Painting relies on placeButtons() having run, since the text ends where the reveal
 * button begins.
 */
#include "converter/OutputFolderField.h"

#include "converter/ConvertingViewModel.h"
#include "converter/TintedSymbol.h"
#include "services/documents/VelkOutputFolder.h"
#include "uikit/VelkOpenPanel.h"
#include "uikit/VelkWorkspace.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int fieldHeight = 25;
constexpr int buttonSide = 22;
constexpr int gap = 4;
constexpr int textMargin = 6;

QToolButton* iconButton(const QString& symbol, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(buttonSide, buttonSide);
    button->setIcon(TintedSymbol::pixmap(symbol, 14, parent->palette().color(QPalette::PlaceholderText),
                                         parent->devicePixelRatioF()));
    return button;
}

} // namespace

OutputFolderField::OutputFolderField(ConvertingViewModel* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , reveal_(iconButton(QStringLiteral("arrow.forward"), QStringLiteral("revealFolderButton"), this))
    , folder_(iconButton(QStringLiteral("folder"), QStringLiteral("chooseFolderButton"), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(reveal_, &QToolButton::clicked, this, [this] {
        if (vm_ && vm_->outDir().url())
            VelkWorkspace::standard().reveal({*vm_->outDir().url()});
    });
    connect(folder_, &QToolButton::clicked, this, [this] {
        VelkOpenPanel::selectFolder(this, tr("Output Folder"), tr("Choose"), [this](std::optional<QUrl> url) {
            // A cancelled pick, or one refused access, keeps the folder there is.
            if (vm_ && url)
                vm_->outDir().setUrl(url);
        });
    });
    // The view model must exist at construction; afterwards it may go, which is why the other
    // methods test vm_.
    connect(&vm->outDir(), &VelkOutputFolder::urlChanged, this, &OutputFolderField::refresh);
    refresh();
}

QString OutputFolderField::text() const
{
    if (!vm_ || !vm_->outDir().url())
        return tr("Please select the output folder");
    return vm_->outDir().url()->toLocalFile();
}

QSize OutputFolderField::sizeHint() const
{
    return QSize(320, fieldHeight);
}

QSize OutputFolderField::minimumSizeHint() const
{
    return QSize(120, fieldHeight);
}

QRect OutputFolderField::fieldRect() const
{
    // Leaves room on the right for the folder button and the gap. At a width of 320 the field is
    // 320 - 22 - 4 = 294 wide and the button starts at 298.
    return QRect(0, (height() - fieldHeight) / 2, width() - buttonSide - gap, fieldHeight);
}

void OutputFolderField::refresh()
{
    reveal_->setVisible(vm_ && vm_->outDir().url());
    placeButtons();
    update();
}

void OutputFolderField::placeButtons()
{
    const QRect field = fieldRect();
    // QRect::right() is the last column inside, x + width - 1. For a field 294 wide that is 293,
    // so the button starts at 271.
    reveal_->move(field.right() - buttonSide, field.center().y() - buttonSide / 2 + 1);
    folder_->move(width() - buttonSide, (height() - buttonSide) / 2);
}

void OutputFolderField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void OutputFolderField::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    const QRect field = fieldRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(Qt::gray);
    fill.setAlphaF(0.1f);
    QPainterPath background;
    background.addRoundedRect(QRectF(field), 4, 4);
    painter.fillPath(background, fill);

    QRect textBox = field.adjusted(textMargin, 0, -textMargin, 0);
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false while
    // a parent is not shown. With the button at 271 the text stops at 267.
    if (!reveal_->isHidden())
        textBox.setRight(reveal_->x() - gap);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // Eliding in the middle keeps both the start of a long path and its last folder readable.
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, textBox.width()));
}
