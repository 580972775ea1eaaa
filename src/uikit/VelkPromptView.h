#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class VelkPromptVM;

// The prompt sheet's content: title, text and the answers "Yes" (Return),
// "No" and, when the prompt allows it, "Cancel" (Escape), in the desktop's
// order of such answers, each pressed with Alt and its first letter too.
class VelkPromptView : public QWidget
{
    Q_OBJECT

public:
    explicit VelkPromptView(VelkPromptVM* vm, QWidget* parent = nullptr);

    QPushButton* yesButton() const;
    QPushButton* noButton() const;
    QPushButton* cancelButton() const;

private:
    QPointer<VelkPromptVM> vm_;
    QLabel* title_;
    QLabel* text_;
    QPushButton* yes_;
    QPushButton* no_;
    QPushButton* cancel_;
};
