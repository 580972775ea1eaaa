#include "app/ToolSwitch.h"

#include "uikit/SecondaryColour.h"
#include "uikit/VelkFocusRing.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

using SecondaryColour::contrast;
using SecondaryColour::mix;

constexpr double markedApart = 3.0;
constexpr double textReads = 4.5;
constexpr int minimumSegmentWidth = 96;
constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 5;
constexpr qreal radius = 5;

// One segment of the switch, drawn by the switch's own colours rather than
// the style's, whose checked look may hardly differ from its unchecked one.
class ToolSegment final : public QAbstractButton
{
public:
    ToolSegment(const QString& text, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(text);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Its ring sits inside the segment, in the segment's own ink.
        VelkFocusRing::drawnByWidget(this);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        return {qMax(minimumSegmentWidth, metrics.horizontalAdvance(text()) + 2 * horizontalPadding),
                metrics.height() + 2 * verticalPadding};
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ToolSwitch::Colours colours = ToolSwitch::colours(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        QColor fill = isChecked() ? colours.current : colours.other;
        if (!isChecked() && (isDown() || underMouse()))
            fill = mix(fill, colours.otherText, isDown() ? 0.16 : 0.08);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(colours.border, 1));
        painter.drawPath(shape);
        const QColor ink = isChecked() ? colours.currentText : colours.otherText;
        if (hasFocus()) {
            // Two whole pixels wide: a thinner, blurred stroke of the ink
            // falls below 3:1 on a light palette's selection.
            QPainterPath ring;
            ring.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), radius - 2, radius - 2);
            painter.setPen(QPen(ink, 2));
            painter.drawPath(ring);
        }
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
};

} // namespace

ToolSwitch::Colours ToolSwitch::colours(const QPalette& palette)
{
    Colours colours;
    colours.other = palette.color(QPalette::Button);
    colours.other.setAlpha(255);
    colours.otherText = palette.color(QPalette::ButtonText);
    colours.border = SecondaryColour::onWindow(palette, SecondaryColour::Rank::symbol);

    // The selection colour, moved away from the other segment's fill (towards
    // white beside a dark one, black beside a light one) until it stands apart.
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor pole = SecondaryColour::blackOrWhiteOn(colours.other);
    colours.current = highlight;
    for (int step = 1; step <= 100 && contrast(colours.current, colours.other) < markedApart; ++step)
        colours.current = mix(highlight, pole, step / 100.0);

    // The selection's text where it reads as well as it does on the
    // selection itself (or reads at 4.5:1); else black or white.
    const QColor selectedText = palette.color(QPalette::HighlightedText);
    const double wanted = std::min(textReads, contrast(selectedText, highlight));
    if (contrast(selectedText, colours.current) >= wanted) {
        colours.currentText = selectedText;
    } else {
        colours.currentText = SecondaryColour::blackOrWhiteOn(colours.current);
    }
    return colours;
}

ToolSwitch::ToolSwitch(QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QStringList titles{tr("Converter"), tr("Cutter")};
    for (int tab = 0; tab < titles.size(); ++tab) {
        auto* button = new ToolSegment(titles.at(tab), this);
        button->setObjectName(tab == 0 ? QStringLiteral("converterSegment") : QStringLiteral("cutterSegment"));
        group_->addButton(button, tab);
        layout->addWidget(button);
    }
    group_->button(0)->setChecked(true);
    connect(group_, &QButtonGroup::idToggled, this, [this](int tab, bool checked) {
        if (!checked)
            return;
        keepFocusOnCurrent();
        if (!showing_)
            emit picked(tab);
    });
}

void ToolSwitch::setCurrent(int tab)
{
    QAbstractButton* target = group_->button(tab);
    if (!target)
        return;
    showing_ = true;
    target->setChecked(true);
    showing_ = false;
}

void ToolSwitch::keepFocusOnCurrent()
{
    // Only the current segment is a Tab stop. A click or a change of tab
    // from elsewhere leaves the focus on the segment that was current, whose
    // ring would then mark the wrong tool and whose Space would switch back.
    QAbstractButton* current = group_->checkedButton();
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    if (current && focused && focused != current && focused->hasFocus() && group_->buttons().contains(focused))
        current->setFocus(Qt::OtherFocusReason);
}

int ToolSwitch::current() const
{
    return group_->checkedId();
}

QAbstractButton* ToolSwitch::button(int tab) const
{
    return group_->button(tab);
}
