#pragma once

#include <QAbstractButton>

#include <functional>

// A fixed 200 by 37 button drawn as a rounded rectangle in the style's
// button colours and corner radius (see VelkStyle), running its action when
// pressed.
class VelkRoundedButton : public QAbstractButton
{
    Q_OBJECT

public:
    VelkRoundedButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
