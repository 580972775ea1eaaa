#include "uikit/VelkText.h"

#include "uikit/SecondaryColour.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>
#include <QtMath>

namespace VelkText {

namespace {

// Works the widget's secondary colour out again whenever its palette changes
// (a new desktop palette, light to dark). Only the placeholder role is the
// widget's own, so the text and background colours it is worked out from
// keep following the parent's.
class SecondaryFollower : public QObject
{
public:
    explicit SecondaryFollower(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
        apply(widget);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void apply(QWidget* widget)
    {
        const QPalette own = SecondaryColour::placeholderPalette(widget->palette());
        // Only on a change: setting the palette sends the next PaletteChange.
        if (own.resolve(widget->palette()) != widget->palette())
            widget->setPalette(own);
    }
};

} // namespace

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString plainToolTip(const QString& text)
{
    // Escaped, with the spaces kept from breaking the line.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

QFont headline(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}

QLabel* sheetTitle(const QString& text, QWidget* parent)
{
    QLabel* title = plainLabel(parent);
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setText(text);
    title->setFont(headline(title->font()));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return title;
}

QFont subheadline(const QFont& base)
{
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.92);
    return font;
}

void makeSecondary(QWidget* widget)
{
    constexpr char followed[] = "velkSecondaryText";
    if (!widget->property(followed).toBool()) {
        widget->setProperty(followed, true);
        new SecondaryFollower(widget);
    }
    widget->setForegroundRole(QPalette::PlaceholderText);
}

QPushButton* sheetButton(const QString& title, int minimumWidth, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumWidth(minimumWidth);
    return button;
}

void fitWidth(QWidget* widget, int width, const QString& widest)
{
    if (!widget)
        return;
    const QFontMetricsF metrics(widget->font());
    int needed = 0;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QString text = widest.isEmpty() ? label->text() : widest;
        const QMargins margins = label->contentsMargins();
        needed = qCeil(metrics.horizontalAdvance(text)) + margins.left() + margins.right() + 2 * label->margin();
    } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        // A field's size hint is room for seventeen x's and its frame; the
        // same frame around the widest text.
        const int frame = field->sizeHint().width() - 17 * field->fontMetrics().horizontalAdvance(QLatin1Char('x'));
        needed = qCeil(metrics.horizontalAdvance(widest.isEmpty() ? field->text() : widest)) + qMax(0, frame) + 1;
    } else {
        needed = qCeil(metrics.horizontalAdvance(widest));
    }
    widget->setFixedWidth(qMax(width, needed));
}

} // namespace VelkText
