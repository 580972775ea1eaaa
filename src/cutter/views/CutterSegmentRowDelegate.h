#pragma once

#include <QIcon>
#include <QRect>

#include <array>
#include <QStyledItemDelegate>

// Draws one row of the segment list: "#" and its number, the label (cut to
// one line within 150 points), start, an arrow, end and the length in
// parentheses (times in the cutter's time text, right-aligned in columns 70
// points wide), then the edit, preview and delete buttons. Drawn rather than
// built of widgets, so a list of hundreds of detected segments scrolls and
// updates as fast as a short one.
class CutterSegmentRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Button { none, edit, preview, remove };

    // Where the parts of a row go.
    struct Layout
    {
        QRect number;
        QRect label;
        QRect start;
        QRect arrow;
        QRect end;
        QRect length;
        QRect edit;
        QRect preview;
        QRect remove;

        Button buttonAt(QPoint point) const;
        QRect buttonRect(Button button) const;
    };

    explicit CutterSegmentRowDelegate(QObject* parent = nullptr);

    // The layout of a row of the given rect in a list of `rowCount` rows, in
    // the given font.
    static Layout layout(const QRect& row, int rowCount, const QFont& font);
    static QString toolTip(Button button);
    static QString symbolName(Button button);
    // The colour of the number, the arrow and the length (secondary), on a
    // row selected or not; on a selected row the selection's text colour.
    static QColor secondaryColour(const QPalette& palette, QPalette::ColorGroup group, bool selected);

    // The button under the pointer, drawn raised, and the one held down.
    void setHover(int row, Button button);
    void setPressed(int row, Button button);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Looked up once: every visible row draws all three at every repaint.
    std::array<QIcon, 4> icons_;
    int hoverRow_ = -1;
    Button hoverButton_ = Button::none;
    int pressedRow_ = -1;
    Button pressedButton_ = Button::none;
};
