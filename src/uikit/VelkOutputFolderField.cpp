/*
 * Paints the path itself and places two child buttons by hand, without a layout. fieldRect() is
 * the shared measure: placeButtons() and paintEvent() both start from it, so text and buttons stay
 * aligned. Changes of the folder arrive in refresh(), which shows or hides the arrow, and painting
 * then looks at the arrow to see how much room the text has.
 */
#include "uikit/VelkOutputFolderField.h"

#include "services/documents/VelkOutputFolder.h"
#include "uikit/SecondaryColour.h"
#include "uikit/TintedSymbol.h"
#include "uikit/VelkIconButton.h"
#include "uikit/VelkOpenPanel.h"
#include "uikit/VelkWorkspace.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int buttonSide = 22;
constexpr int fieldGap = 4;
constexpr int fieldTextMargin = 6;

QToolButton* iconButton(const QString& symbol, const QString& objectName, const QString& whatItDoes,
                        QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    VelkIconButton::describe(button, whatItDoes);
    button->setAutoRaise(true);
    button->setFixedSize(buttonSide, buttonSide);
    button->setIcon(TintedSymbol::icon(symbol, 14, SecondaryColour::onWindow(parent->palette()), parent));
    return button;
}

} // namespace

VelkOutputFolderField::VelkOutputFolderField(VelkOutputFolder* folder, QWidget* parent)
    : QWidget(parent)
    , outDir_(folder)
    , reveal_(iconButton(QStringLiteral("arrow.forward"), QStringLiteral("revealFolderButton"),
                         tr("Reveal in File Manager"), this))
    , folder_(iconButton(QStringLiteral("folder"), QStringLiteral("chooseFolderButton"), tr("Select output folder"),
                         this))
{
    // The fixed height is the one sizeHint() gives, so a change of fieldHeight_ has to be
    // announced with updateGeometry().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(reveal_, &QToolButton::clicked, this, [this] {
        // outDir_ turns null when the folder object is destroyed, so it is tested on each use.
        if (outDir_ && outDir_->url())
            VelkWorkspace::standard().reveal({*outDir_->url()});
    });
    connect(folder_, &QToolButton::clicked, this, [this] {
        VelkOpenPanel::selectFolder(this, tr("Output Folder"), tr("Choose"), [this](std::optional<QUrl> url) {
            // A cancelled pick, or one refused access, keeps the folder there is.
            if (outDir_ && url)
                outDir_->setUrl(url);
        });
    });
    // The display follows this signal rather than the click handler, so a folder set from
    // elsewhere shows up too.
    connect(folder, &VelkOutputFolder::urlChanged, this, &VelkOutputFolderField::refresh);
    refresh();
}

void VelkOutputFolderField::setFieldHeight(int height)
{
    fieldHeight_ = height;
    updateGeometry();
    placeButtons();
    update();
}

void VelkOutputFolderField::setMinimumFieldWidth(int width)
{
    minimumFieldWidth_ = width;
    updateGeometry();
}

QString VelkOutputFolderField::text() const
{
    if (!outDir_ || !outDir_->url())
        return tr("Please select the output folder");
    return outDir_->url()->toLocalFile();
}

QColor VelkOutputFolderField::textColour() const
{
    return SecondaryColour::onWindow(palette());
}

QSize VelkOutputFolderField::sizeHint() const
{
    // The hint never falls below the minimum: a minimum field width of 400 makes both 400 + 22 + 4
    // = 426 wide.
    return QSize(qMax(320, minimumSizeHint().width()), fieldHeight_);
}

QSize VelkOutputFolderField::minimumSizeHint() const
{
    return QSize(qMax(120, minimumFieldWidth_ + buttonSide + fieldGap), fieldHeight_);
}

QRect VelkOutputFolderField::fieldRect() const
{
    // Leaves room on the right for the folder button and its gap: a widget 320 wide has a field of
    // 294. A taller widget keeps the field centred.
    return QRect(0, (height() - fieldHeight_) / 2, width() - buttonSide - fieldGap, fieldHeight_);
}

void VelkOutputFolderField::refresh()
{
    reveal_->setVisible(outDir_ && outDir_->url());
    placeButtons();
    update();
}

void VelkOutputFolderField::placeButtons()
{
    const QRect field = fieldRect();
    // The arrow lies inside the field. QRect::right() is the last pixel within, so a field 294
    // wide ends at 293 and the arrow covers 271 to 292.
    reveal_->move(field.right() - buttonSide, field.center().y() - buttonSide / 2 + 1);
    folder_->move(width() - buttonSide, (height() - buttonSide) / 2);
}

void VelkOutputFolderField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With no layout to do it, the buttons must be moved again at every new size.
    placeButtons();
}

void VelkOutputFolderField::paintEvent(QPaintEvent* event)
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

    QRect textBox = field.adjusted(fieldTextMargin, 0, -fieldTextMargin, 0);
    // isHidden() tells whether the arrow itself was hidden; isVisible() would also be false while
    // a parent isn't shown. With the arrow at 271 the text ends at 267, otherwise at 287.
    if (!reveal_->isHidden())
        textBox.setRight(reveal_->x() - fieldGap);
    painter.setPen(textColour());
    // Leaving out the middle keeps both the start of the path and the folder's own name readable.
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, textBox.width()));
}
