#include "cutter/views/CommitField.h"

#include <QFocusEvent>
#include <QKeyEvent>

CommitField::CommitField(QWidget* parent, Trigger trigger) : QLineEdit(parent), trigger_(trigger)
{
    connect(this, &QLineEdit::textEdited, this, [this] { pending_ = true; });
    connect(this, &QLineEdit::returnPressed, this, &CommitField::commitPending);
}

void CommitField::showValue(const QString& text)
{
    if (pending_ && hasFocus())
        return;
    pending_ = false;
    if (this->text() != text)
        setText(text);
}

void CommitField::commitPending()
{
    if (!pending_)
        return;
    // Cleared first: what the commit writes comes back through showValue().
    pending_ = false;
    emit committed(text());
}

void CommitField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (trigger_ == Trigger::returnOrFocusOut)
        commitPending();
}

void CommitField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    // A line edit passes Return on after handling it, to a dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}
