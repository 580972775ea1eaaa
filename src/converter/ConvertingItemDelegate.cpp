/*
 * Paints one converter row at a time straight from the model's item and control, and answers
 * tooltip requests for the buttons painted on it. Both paths take the item from
 * ConvertingListModel by row and compute the row's rectangles anew through layoutFor(), so nothing
 * about a row is stored between calls. Painting resolves the colours first, then draws the
 * background, the contents over it and the focus mark last. The button rules depend on the item's
 * state alone, and painting uses them to pick the shade of the small buttons. The state shared
 * between rows is the ring animator, which supplies the progress shown while an item converts.
 */
#include "converter/ConvertingItemDelegate.h"

#include "converter/ConvertItemVM.h"
#include "converter/ConvertingListModel.h"
#include "converter/ProgressRingAnimator.h"
#include "uikit/SecondaryColour.h"
#include "uikit/TintedSymbol.h"
#include "uikit/VelkListRow.h"
#include "uikit/VelkStyle.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QtMath>

#include <cmath>

namespace {

// A red and a green of the desktop's kind; moved towards the text colour
// where a palette would leave them too faint, on a selection towards the
// selection's text colour.
const QColor failureRed(255, 59, 48);
const QColor successGreen(52, 199, 89);

// Centres a square of the given side in the box, in whole pixels. A box 24 wide starting at 0 has
// its centre at 11, so a side of 11 gives 11 - 5 = 6 and covers 6 to 16.
void drawSymbol(QPainter* painter, const QString& symbol, const QRect& box, const QColor& colour, int side)
{
    // The pixmap is requested for the device's pixel ratio while the target stays in logical
    // pixels, so the symbol keeps its size and stays sharp on a dense screen.
    const QPixmap pixmap = TintedSymbol::pixmap(symbol, side, colour, painter->device()->devicePixelRatioF());
    const QRect target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter->drawPixmap(target, pixmap);
}

// Draws icon and text pairs from left to right, only those that the layout's fitted() picks for
// the box's width. It measures with the painter's font, so the caller must set the row's font
// first.
void drawLabels(QPainter* painter, const QList<ConvertingRowLayout::Label>& labels, const QRect& box,
                const QColor& colour)
{
    painter->save();
    // The clip keeps a text that is still too wide from running into the neighbouring column; the
    // save() above is what ends it after the labels.
    painter->setClipRect(box);
    painter->setPen(colour);
    const int side = ConvertingRowLayout::smallIconSide;
    const QFontMetricsF metrics(painter->font());
    int x = box.left();
    const QList<ConvertingRowLayout::Label> shown = ConvertingRowLayout::fitted(labels, painter->font(), box.width());
    for (const ConvertingRowLayout::Label& label : shown) {
        drawSymbol(painter, label.symbol, QRect(x, box.top(), side, box.height()), colour, side);
        x += side + ConvertingRowLayout::labelIconGap;
        // Rounded up, as the text is drawn into a box of just this width: an advance of 40.2 gets
        // 41 pixels, where 40 would cut the last glyph.
        const int width = qCeil(metrics.horizontalAdvance(label.text));
        painter->drawText(QRect(x, box.top(), width, box.height()), Qt::AlignLeft | Qt::AlignVCenter, label.text);
        x += width + ConvertingRowLayout::labelGap;
    }
    painter->restore();
}

// One line, shortened in the middle when too long, so the beginning and the end of a name both
// stay visible. The pen is left changed; whoever draws next sets its own.
void drawText(QPainter* painter, const QRect& box, const QString& text, const QColor& colour)
{
    painter->setPen(colour);
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideMiddle, box.width());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// Gray track, the progress from the top clockwise with round ends, and the
// stop square in the middle.
void drawRing(QPainter* painter, const QRect& box, float progress, const QColor& colour, const QColor& track)
{
    const qreal lineWidth = 3;
    // A pen paints half its width on either side of the path. Moving the circle in by 1.5 on each
    // side keeps the whole 3 wide line within the box: a box of 30 gets a circle 27 across.
    const QRectF circle = QRectF(box).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(track, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->drawEllipse(circle);
    // Values outside 0 to 1 are drawn as the nearest end. A share of 0.25 gives 0.25 * 360 * 16 =
    // 1440 sixteenths, negated to run clockwise: from twelve to three o'clock. At 0 only the track
    // shows.
    const qreal share = std::clamp<qreal>(progress, 0, 1);
    if (share > 0) {
        painter->setPen(QPen(colour, lineWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt's angles run counter-clockwise from three o'clock in sixteenths.
        painter->drawArc(circle, 90 * 16, -qRound(share * 360 * 16));
    }
    painter->restore();
    drawSymbol(painter, QStringLiteral("stop.fill"), box, colour, 11);
}

} // namespace

// The animator may be null: the ring then shows the item's own progress. It is not owned, and must
// live as long as this delegate paints.
ConvertingItemDelegate::ConvertingItemDelegate(ProgressRingAnimator* rings, QObject* parent)
    : QStyledItemDelegate(parent)
    , rings_(rings)
{
}

ConvertingItemDelegate::Colours ConvertingItemDelegate::colours(const QPalette& palette, const VelkStyle& style,
                                                                bool selected)
{
    using SecondaryColour::Rank;
    // The palette's current group is passed to the lookups below, so a row in an inactive or
    // disabled list takes the colours of that group.
    const QPalette::ColorGroup group = palette.currentColorGroup();
    if (selected) {
        // Text as the selection's own, never dimmer; symbols readable on the
        // selection colour, which stays the desktop's.
        const QColor text = palette.color(group, QPalette::HighlightedText);
        // Filled by position, here and in the return for unselected rows: both lists must follow
        // the order of the fields in Colours. A field inserted in the middle would shift the
        // colours after it without an error, as they share one type.
        return {text,
                text,
                SecondaryColour::onSelection(palette, Rank::symbol, group),
                SecondaryColour::readableOnSelection(style.buttonFg.resolve(palette), palette, Rank::symbol, group),
                SecondaryColour::readableOnSelection(failureRed, palette, Rank::symbol, group),
                SecondaryColour::readableOnSelection(successGreen, palette, Rank::symbol, group),
                SecondaryColour::trackOnSelection(palette, group)};
    }
    // Mostly transparent, so the row's surface shows through the unfilled part of the ring.
    QColor track(Qt::gray);
    track.setAlphaF(0.15f);
    return {palette.color(group, QPalette::Text),
            SecondaryColour::onWindow(palette, Rank::text, group),
            SecondaryColour::onWindow(palette, Rank::symbol, group),
            SecondaryColour::readable(style.accent.resolve(palette), palette, Rank::symbol, group),
            SecondaryColour::readable(failureRed, palette, Rank::symbol, group),
            SecondaryColour::readable(successGreen, palette, Rank::symbol, group),
            track};
}

// The one source of the row's geometry: painting and tooltips both use it, so a button's help
// appears where the button is drawn.
ConvertingRowLayout ConvertingItemDelegate::layoutFor(const QRect& rowRect, const QFont& font,
                                                      const ConvertingItem& item)
{
    return ConvertingRowLayout::of(rowRect, font, item);
}

bool ConvertingItemDelegate::isEnabled(RowButton button, const ConvertingItem& item)
{
    const VelkTaskState state = item.state();
    const bool running = state == VelkTaskState::waiting || state == VelkTaskState::processing;
    // The state area is dead only while waiting: ready starts, processing stops and complete shows
    // the outcome. Removal follows the item's own rule, so the cross is off during waiting and
    // processing too.
    switch (button) {
    case RowButton::rename:
    case RowButton::format:
        return !running;
    case RowButton::remove:
        return item.isRemovable();
    case RowButton::state:
        return state != VelkTaskState::waiting;
    }
    return false;
}

QString ConvertingItemDelegate::stateHelp(const ConvertingItem& item)
{
    // The check for complete comes first, so the other states give an empty text and the last line
    // only has to tell failure from success.
    if (item.state() != VelkTaskState::complete)
        return {};
    return item.isFailed() ? tr("Export failed \u2014 click for details") : tr("Click to show output file");
}

// The first switch answers for the three small buttons, whose help is the same in every state. The
// state area falls through to the second, and a complete item from there to stateHelp().
QString ConvertingItemDelegate::buttonHelp(RowButton button, const ConvertingItem& item)
{
    switch (button) {
    case RowButton::rename:
        return tr("Edit the output file name");
    case RowButton::format:
        return tr("Output format settings");
    case RowButton::remove:
        return tr("Remove from the list");
    case RowButton::state:
        break;
    }
    switch (item.state().value()) {
    case VelkTaskState::ready:
        return tr("Convert");
    case VelkTaskState::waiting:
        return tr("Waiting for a free conversion slot");
    case VelkTaskState::processing:
        return tr("Stop");
    case VelkTaskState::complete:
        break;
    }
    return stateHelp(item);
}

QSize ConvertingItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    // The list stretches its rows to its width; asking for that width would
    // keep a row as wide as the list once was, behind a scroll bar.
    return QSize(ConvertingRowLayout::minimumWidth(), ConvertingRowLayout::rowHeight);
}

void ConvertingItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // An invalid index has no model, and a proxy model is not a ConvertingListModel; in both cases
    // the cast gives null and nothing is drawn. The row check must come before itemAt(), which
    // does not check the range.
    const auto* model = qobject_cast<const ConvertingListModel*>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const ConvertingItem& item = model->itemAt(index.row());
    const ConvertItemVM* control = model->controlAt(index.row());
    const VelkStyle style = VelkStyle::of(option.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const Colours colours = ConvertingItemDelegate::colours(option.palette, style, selected);
    const ConvertingRowLayout layout = layoutFor(option.rect, option.font, item);

    painter->save();
    // The layout was measured with this same font; drawing with another would make texts miss
    // their boxes.
    painter->setFont(option.font);
    painter->setRenderHint(QPainter::Antialiasing);

    QPainterPath background;
    background.addRoundedRect(layout.background, 8, 8);
    painter->fillPath(background, selected ? option.palette.color(QPalette::Highlight)
                                           : style.surface.resolve(option.palette));

    // Artwork, or the music note. The picture is decoded for the pixels the
    // square covers on this screen.
    const int artworkPixels = int(std::ceil(ConvertingRowLayout::artworkSide * painter->device()->devicePixelRatioF()));
    if (const std::optional<QImage> artwork = control ? control->artwork(artworkPixels) : std::nullopt) {
        // Scaled to fit inside the square with its proportions kept, then centred: a picture of
        // 1000 by 500 takes the full width and half the height.
        const QSize fitted = artwork->size().scaled(layout.artwork.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(layout.artwork.center());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, *artwork);
    } else {
        drawSymbol(painter, QStringLiteral("music.quarternote.3"), layout.artwork, colours.secondary, 36);
    }

    drawText(painter, layout.inputName, item.inputFileName(), colours.primary);
    drawLabels(painter, ConvertingRowLayout::inputLabelsOf(item), layout.inputLabels, colours.secondary);
    drawSymbol(painter, QStringLiteral("arrow.right"), layout.arrow, colours.symbol, 22);

    // A button that cannot be pressed just now is drawn lighter, and still readable.
    const auto buttonColour = [&](RowButton button) {
        // Asks the same rule that decides whether a press does anything, so the shade cannot
        // disagree with the button's effect.
        return isEnabled(button, item) ? colours.secondary : colours.symbol;
    };
    drawText(painter, layout.outputName, item.outFileName(), colours.primary);
    drawSymbol(painter, QStringLiteral("pencil"), layout.renameButton, buttonColour(RowButton::rename),
               ConvertingRowLayout::smallIconSide);
    drawLabels(painter, ConvertingRowLayout::outputLabelsOf(item), layout.outputLabels, colours.secondary);
    drawSymbol(painter, QStringLiteral("gearshape"), layout.formatButton, buttonColour(RowButton::format),
               ConvertingRowLayout::smallIconSide);

    const int stateSide = ConvertingRowLayout::stateSide;
    switch (item.state().value()) {
    case VelkTaskState::ready:
        drawSymbol(painter, QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90.circle"), layout.state,
                   colours.state, stateSide);
        break;
    case VelkTaskState::waiting:
        drawSymbol(painter, QStringLiteral("clock.arrow.circlepath"), layout.state, colours.state, stateSide);
        break;
    case VelkTaskState::processing:
        // The animator is given the item's id and its latest progress and answers with the value
        // to draw now, which need not be the stored one.
        drawRing(painter, layout.state, rings_ ? rings_->shown(item.id(), item.progress()) : item.progress(),
                 colours.state, colours.track);
        break;
    case VelkTaskState::complete:
        // A failed run is also in the complete state; only the error message tells it from a
        // finished one.
        if (item.isFailed())
            drawSymbol(painter, QStringLiteral("exclamationmark.circle"), layout.state, colours.failure, stateSide);
        else
            drawSymbol(painter, QStringLiteral("checkmark.circle"), layout.state, colours.success, stateSide);
        break;
    }

    drawSymbol(painter, QStringLiteral("xmark"), layout.removeButton, buttonColour(RowButton::remove), 12);
    // Drawn after the contents so that they cannot cover it, with the same corner radius of 8 as
    // the background.
    VelkListRow::drawFocus(painter, option, layout.background, 8);
    painter->restore();
}

bool ConvertingItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    const auto* model = qobject_cast<const ConvertingListModel*>(index.model());
    // Everything but a tooltip request over this model's rows goes to the base class. The null
    // checks stand before event->type() and also guard the itemAt() below.
    if (!event || !view || !model || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const ConvertingItem& item = model->itemAt(index.row());
    const ConvertingRowLayout layout = layoutFor(option.rect, option.font, item);
    if (const std::optional<RowButton> button = layout.buttonAt(event->pos())) {
        // Given the button's rectangle, Qt hides the tip once the mouse leaves it, so a
        // neighbouring button does not keep the wrong text.
        QToolTip::showText(event->globalPos(), buttonHelp(*button, item), view->viewport(),
                           layout.rectOf(*button));
        return true;
    }
    // Between the buttons there is no help, and a tip still up from one of them is taken down.
    QToolTip::hideText();
    event->ignore();
    return true;
}
