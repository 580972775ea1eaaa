#pragma once

#include <QWidget>

class QTimer;

// A small turning arc that says "working", for places too small for a bar.
// It turns only while it is shown.
class VelkActivityIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit VelkActivityIndicator(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int angle_ = 0;
};
