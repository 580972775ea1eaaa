#pragma once

#include <QWidget>

class QLabel;
class VelkElidedLabel;
class VelkItem;

// One row of an item list: the item's title, then at the trailing end its
// subtitle (left out when empty) and its description (always there), each as
// wide as its text, over a rounded rectangle in the style's surface colour
// and corner radius. The texts are read once, when the row is made, and
// shown as plain text. A long title is cut short first; the columns beside it
// only when the row is too narrow for them. A text that does not fit ends in
// an ellipsis and shows whole in its tooltip.
class VelkItemView : public QWidget
{
    Q_OBJECT

public:
    explicit VelkItemView(const VelkItem& item, QWidget* parent = nullptr);

    QLabel* titleLabel() const;
    QLabel* subtitleLabel() const;
    QLabel* descriptionLabel() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VelkElidedLabel* title_;
    VelkElidedLabel* subtitle_;
    VelkElidedLabel* description_;
};
