#pragma once

class QEvent;
class QKeyEvent;
class QWidget;

// A widget that deletes what is selected in it on the desktop's delete
// command: the Delete key while it has the focus, and the Edit menu's
// "Delete" (VelkDeleteCommand). Lists of the program's tools derive from it.
class VelkDeleteTarget
{
public:
    virtual ~VelkDeleteTarget() = default;

    // Whether the command would delete something now.
    virtual bool canDeleteSelection() const = 0;
    // Deletes what is selected, without asking.
    virtual void deleteSelection() = 0;

protected:
    // For the widget's event(): the Delete key, with no other key held, goes
    // to the widget before any shortcut of its window, and deletes. True
    // when the event was that key and is dealt with.
    bool handleDeleteKey(QEvent* event);
};

// The desktop's delete command, for the Edit menu: it acts on the widget with
// the focus. A VelkDeleteTarget deletes its selection; a text field that may
// be edited deletes its selected text, as the Delete key does there.
namespace VelkDeleteCommand {

// Whether the command does something for the widget now.
bool isAvailable(QWidget* focus);
// Runs the command for the widget; true when it did something.
bool perform(QWidget* focus);
// The Delete key, with no other key held (a key of the keypad counts).
bool isDeleteKey(const QKeyEvent* event);

} // namespace VelkDeleteCommand
