#pragma once

#include <QLineEdit>

// A text field that hands over what the user typed exactly once per edit:
// when Return is pressed or, unless it waits for Return alone, when it loses
// focus after an edit, never both for one edit. Showing a value never hands
// anything over, and does not overwrite text the user is still typing, so a
// model refreshed from elsewhere does not take the field from under them.
// Return is the field's own: in a sheet it does not also press the sheet's
// default button.
class CommitField : public QLineEdit
{
    Q_OBJECT

public:
    enum class Trigger {
        returnOrFocusOut,
        returnOnly,
    };

    explicit CommitField(QWidget* parent = nullptr, Trigger trigger = Trigger::returnOrFocusOut);

    // The text of the value the field stands for; kept back while an edit is
    // pending in a focused field.
    void showValue(const QString& text);

    // Whether the user changed the text since the last hand-over.
    bool hasPendingEdit() const { return pending_; }
    // Hands over a pending edit now, as a sheet does before it saves.
    void commitPending();

signals:
    // Once per edit, with the field's text.
    void committed(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Trigger trigger_;
    bool pending_ = false;
};
