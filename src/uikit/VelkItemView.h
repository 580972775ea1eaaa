#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class VelkItem;

// One row of an item list: the item's title, then at the trailing end its
// subtitle (at most 180 wide, left out when empty) and its description (at
// most 200 wide, always there), over a rounded rectangle in the style's
// surface colour and corner radius. The texts are read once, when the row is
// made, and shown as plain text; one that does not fit ends in an ellipsis
// and shows whole in its tooltip.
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
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    // The texts as the item gives them; the labels may show them cut short.
    QStringList texts_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* description_;
};
