/*
 * Finds out whether the focused widget has something to delete, and deletes it. A VelkDeleteTarget
 * answers for itself; other widgets are tried as a line edit, a spin box's inner field and the two
 * kinds of text edit. perform() asks isAvailable() first, so deleteText() meets only enabled,
 * editable widgets with a selection. The Delete key comes in separately, from a target's event()
 * through handleDeleteKey().
 */
#include "uikit/VelkDeleteCommand.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The line edit that holds the text of a field: the field itself, or the
// one inside a spin box.
QLineEdit* lineEditOf(QWidget* widget)
{
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return field;
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

bool canDeleteText(QWidget* widget)
{
    if (const QLineEdit* field = lineEditOf(widget))
        return !field->isReadOnly() && field->hasSelectedText();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly() && text->textCursor().hasSelection();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly() && text->textCursor().hasSelection();
    return false;
}

void deleteText(QWidget* widget)
{
    if (QLineEdit* field = lineEditOf(widget)) {
        // del() removes the selection if there is one and otherwise the next character, so it
        // relies on the check for a selection made before.
        field->del();
        return;
    }
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        text->textCursor().removeSelectedText();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        text->textCursor().removeSelectedText();
}

} // namespace

bool VelkDeleteTarget::handleDeleteKey(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    if (!VelkDeleteCommand::isDeleteKey(static_cast<QKeyEvent*>(event)))
        return false;
    // Qt offers a key first as a ShortcutOverride, and accepting that makes it arrive as an
    // ordinary KeyPress instead of setting off a shortcut. Only the KeyPress deletes, so one press
    // does not delete twice.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        deleteSelection();
    return true;
}

namespace VelkDeleteCommand {

bool isAvailable(QWidget* focus)
{
    if (!focus || !focus->isEnabled())
        return false;
    // VelkDeleteTarget is no QObject, so qobject_cast could not find it from the widget.
    if (const auto* target = dynamic_cast<const VelkDeleteTarget*>(focus))
        return target->canDeleteSelection();
    return canDeleteText(focus);
}

bool perform(QWidget* focus)
{
    if (!isAvailable(focus))
        return false;
    if (auto* target = dynamic_cast<VelkDeleteTarget*>(focus))
        target->deleteSelection();
    else
        deleteText(focus);
    return true;
}

bool isDeleteKey(const QKeyEvent* event)
{
    // The keypad flag is masked out before the comparison: Delete on the keypad counts,
    // Shift+Delete does not.
    return event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace VelkDeleteCommand
