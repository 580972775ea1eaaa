#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class VelkInputVM;

// The text input sheet's content: the title, the field, the validation's
// message in red when there is one, and "Cancel" and "Save".
class VelkInputView : public QWidget
{
    Q_OBJECT

public:
    explicit VelkInputView(VelkInputVM* vm, QWidget* parent = nullptr);

    QLineEdit* field() const;
    QLabel* errorLabel() const;
    QPushButton* cancelButton() const;
    QPushButton* saveButton() const;

private:
    void showText(const QString& text);
    void showValidation();

    QPointer<VelkInputVM> vm_;
    QLabel* title_;
    QLineEdit* field_;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* save_;
};
