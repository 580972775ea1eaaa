#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class VelkAlertVM;

// The alert sheet's content: the title, the message and "OK". It follows its
// view model and writes to it only through the button.
class VelkAlertView : public QWidget
{
    Q_OBJECT

public:
    explicit VelkAlertView(VelkAlertVM* vm, QWidget* parent = nullptr);

    QPushButton* okButton() const;

private:
    QPointer<VelkAlertVM> vm_;
    QLabel* title_;
    QLabel* message_;
    QPushButton* ok_;
};
