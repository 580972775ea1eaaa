#pragma once

#include "uikit/VelkColor.h"

#include <QWidget>

// The arrow filled with a gradient from the colour at half opacity on the
// left to the full colour on the right.
class VelkArrowView : public QWidget
{
    Q_OBJECT

public:
    // The desktop's blue, in a light and a dark shade.
    static VelkColor defaultColor();

    explicit VelkArrowView(const VelkColor& color = defaultColor(), QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VelkColor color_;
};
