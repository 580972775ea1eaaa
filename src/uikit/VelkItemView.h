#pragma once

#include <QWidget>

class QLabel;
class VelkItem;

// One row of an item list: the item's title, then at the trailing end its
// subtitle (at most 180 wide, left out when empty) and its description (at
// most 200 wide, always there), over a rounded rectangle in the style's
// surface colour and corner radius. The texts are read once, when the row is
// made, and shown as plain text.
class VelkItemView : public QWidget
{
    Q_OBJECT

public:
    explicit VelkItemView(const VelkItem& item, QWidget* parent = nullptr);

    QLabel* titleLabel() const;
    QLabel* subtitleLabel() const;
    QLabel* descriptionLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* description_;
};
