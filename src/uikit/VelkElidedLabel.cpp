/*
 * Keeps the whole text apart from the text shown. The widths asked for come from the whole text,
 * and the shown text is cut afresh whenever the whole text or the size changes.
 */
#include "uikit/VelkElidedLabel.h"

#include <QResizeEvent>

VelkElidedLabel::VelkElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void VelkElidedLabel::setFullText(const QString& text)
{
    fullText_ = text;
    // QLabel knows nothing of fullText_, so the layout has to be told here that the size hint may
    // have changed.
    updateGeometry();
    elide();
}

QSize VelkElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // One pixel either side more than the text: a glyph's overhang is not cut.
    return {fontMetrics().horizontalAdvance(fullText_) + 2 + 2 * margin() + margins.left() + margins.right(),
            QLabel::sizeHint().height()};
}

QSize VelkElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const QString ellipsis(QChar(0x2026));
    const int least = fullText_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(ellipsis);
    // A text narrower than the ellipsis asks for its own width, so the minimum never exceeds the
    // hint.
    return {std::min(sizeHint().width(), least + 2 * margin() + margins.left() + margins.right()),
            QLabel::minimumSizeHint().height()};
}

void VelkElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void VelkElidedLabel::elide()
{
    setText(fontMetrics().elidedText(fullText_, Qt::ElideRight, contentsRect().width() - 2 * margin()));
}
