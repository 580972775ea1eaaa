/*
 * Shows a text beside a chevron and offers a menu of choices, one checkable action per option in
 * the same order. The text belongs to the owner: a pick from the menu or the arrow keys only emits
 * the position, and the box changes when the owner calls setText(). The mark in the menu is always
 * worked out from the text, so it is refreshed after a new text, a new list and a pick. Text and
 * choices can be set in either order.
 */
#include "uikit/VelkPullDownBox.h"

#include "uikit/SecondaryColour.h"
#include "uikit/TintedSymbol.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr int boxWidth = 200;
constexpr int boxHeight = 23;
constexpr int textMargin = 8;
constexpr int chevronSide = 10;
constexpr qreal cornerRadius = 6;

} // namespace

VelkPullDownBox::VelkPullDownBox(QWidget* parent)
    : QWidget(parent)
    , menu_(new QMenu(this))
    , choices_(new QActionGroup(this))
{
    // The fixed size gives the painting below a known area to lay out in.
    setFixedSize(boxWidth, boxHeight);
    setFocusPolicy(Qt::StrongFocus);
    choices_->setExclusive(true);
    // Stays disabled until setOptions() brings at least one choice.
    setEnabled(false);
}

QString VelkPullDownBox::text() const
{
    return text_;
}

void VelkPullDownBox::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    markCurrent();
    update();
}

QStringList VelkPullDownBox::options() const
{
    return options_;
}

void VelkPullDownBox::setOptions(const QStringList& options)
{
    if (options == options_)
        return;
    options_ = options;
    menu_->clear();
    // actions() returns the list by value, so removing from the group does not disturb the loop.
    for (QAction* action : choices_->actions())
        choices_->removeAction(action);
    for (qsizetype position = 0; position < options_.size(); ++position) {
        // Data, not a mnemonic: "&" shows as it stands.
        QString title = options_.at(position);
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu_->addAction(title);
        action->setCheckable(true);
        choices_->addAction(action);
        // The position is captured by value; it stays right because any change of the list
        // rebuilds every action.
        connect(action, &QAction::triggered, this, [this, position] {
            // A slot connected to picked may delete this box, and markCurrent() would then run on
            // a destroyed object.
            const QPointer<VelkPullDownBox> self(this);
            emit picked(position);
            // The mark follows the text the owner shows after the pick,
            // which need not be the entry picked.
            if (self)
                markCurrent();
        });
    }
    // Fresh actions start unchecked, so the mark is set again even though the text has not
    // changed.
    markCurrent();
    // Overwrites whatever enabled state the owner set before, each time the list changes.
    setEnabled(!options_.isEmpty());
}

std::optional<qsizetype> VelkPullDownBox::currentPosition() const
{
    // Takes the first match, so of two equal choices the earlier one counts as current.
    const qsizetype position = options_.indexOf(text_);
    return position < 0 ? std::nullopt : std::optional<qsizetype>(position);
}

QMenu* VelkPullDownBox::menu() const
{
    return menu_;
}

void VelkPullDownBox::showMenu()
{
    if (options_.isEmpty())
        return;
    menu_->setMinimumWidth(width());
    const std::optional<qsizetype> current = currentPosition();
    // The current entry over the text and active, so the arrow keys go on
    // from it, as a drop-down opens; below the box when the text is none of
    // the choices.
    if (current) {
        // The position in the options is also the position in the menu, as setOptions() adds one
        // action per choice.
        QAction* entry = menu_->actions().at(*current);
        menu_->popup(mapToGlobal(QPoint(0, 0)), entry);
        menu_->setActiveAction(entry);
    } else {
        menu_->popup(mapToGlobal(QPoint(0, height())));
    }
}

void VelkPullDownBox::markCurrent()
{
    const std::optional<qsizetype> current = currentPosition();
    const QList<QAction*> actions = menu_->actions();
    // An empty optional equals no position: for choices A, B, C the text B checks position 1
    // alone, and the text X leaves all three unchecked.
    for (qsizetype position = 0; position < actions.size(); ++position)
        actions.at(position)->setChecked(current == position);
}

void VelkPullDownBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-wide pen within the outermost pixels: 200 by 23 gives
    // edges at 0.5 and 199.5, so the stroke covers 0 to 1 and 199 to 200 and is not cut off.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    QColor outline(Qt::gray);
    outline.setAlphaF(0.2f);
    painter.strokePath(shape, QPen(outline, 1));
    if (hasFocus()) {
        QPainterPath ring;
        // Inset to 1, where the 2-wide pen covers 0 to 2 and so paints over the outline; the
        // radius shrinks by the same half pixel to keep the corners concentric.
        ring.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
        painter.strokePath(ring, QPen(palette().color(QPalette::Highlight), 2));
    }

    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    // At 200 by 23 this is x = 200 - 8 - 10 = 182 and y = 13 / 2 = 6, rounded down.
    const QRect chevron(width() - textMargin - chevronSide, (height() - chevronSide) / 2, chevronSide,
                        chevronSide);
    painter.drawPixmap(chevron, TintedSymbol::pixmap(QStringLiteral("chevron.down"), chevronSide,
                                                     SecondaryColour::onWindow(palette(), SecondaryColour::Rank::symbol, group),
                                                     devicePixelRatioF()));
    // Ends 4 pixels before the chevron: 182 - 4 - 8 leaves 170 for the text, and a longer one is
    // elided.
    const QRect textBox(textMargin, 0, chevron.left() - 4 - textMargin, height());
    painter.setPen(palette().color(group, QPalette::WindowText));
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text_, Qt::ElideRight, textBox.width()));
}

void VelkPullDownBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        showMenu();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void VelkPullDownBox::keyPressEvent(QKeyEvent* event)
{
    // Keys on the numeric keypad carry this modifier, and its Enter would otherwise fail the
    // comparison with NoModifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool opens = (modifiers == Qt::NoModifier
                        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4))
        || (modifiers == Qt::AltModifier && (key == Qt::Key_Down || key == Qt::Key_Up));
    if (opens) {
        showMenu();
        event->accept();
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const std::optional<qsizetype> current = currentPosition();
        // With a text that is none of the choices, Up and Down both go to the first one.
        const qsizetype next = !current ? 0 : *current + (key == Qt::Key_Down ? 1 : -1);
        // No wrapping round: with three choices, Down at 2 gives 3 and Up at 0 gives -1, and
        // neither emits.
        if (next >= 0 && next < options_.size() && next != current)
            emit picked(next);
        // Accepted at the ends of the list too, so the key does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
