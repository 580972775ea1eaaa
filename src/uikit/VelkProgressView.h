#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class VelkProgressVM;

// The progress sheet's content: a bar with its percentage text and "Cancel".
class VelkProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit VelkProgressView(VelkProgressVM* vm, QWidget* parent = nullptr);

    QLabel* label() const;
    QProgressBar* bar() const;
    QPushButton* cancelButton() const;

private:
    void showValue(float value);

    QPointer<VelkProgressVM> vm_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};
