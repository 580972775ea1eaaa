#pragma once

#include <QList>
#include <QObject>

#include <functional>

// A plain undo/redo stack for objects that record their changes as inverse
// steps, in the manner of a desktop undo manager:
// - a registration outside any group is a step of its own; registrations
//   between beginUndoGrouping() and the matching endUndoGrouping() form one
//   step (groups nest; only the outermost one counts);
// - undo() runs the actions of the latest step, newest first; whatever they
//   register in turn becomes the matching redo step, and redo() works the
//   same way in the other direction;
// - a new registration outside undo and redo clears the redo stack.
// Main thread only, like everything that registers on it.
class VelkUndoManager : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit VelkUndoManager(QObject* parent = nullptr);
    ~VelkUndoManager() override;

    void registerUndo(Action action);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return groupingLevel_; }

    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const { return mode_ == Mode::undoing; }
    bool isRedoing() const { return mode_ == Mode::redoing; }

    // Both do nothing when there is no step, while a group is open or while
    // a step is already being undone or redone.
    void undo();
    void redo();

    void removeAllActions();

signals:
    // Sent whenever a step is added or taken, so that menus can follow
    // canUndo() and canRedo().
    void stacksChanged();

private:
    enum class Mode { normal, undoing, redoing };
    using Step = QList<Action>;

    void run(QList<Step>& from, Mode mode);

    QList<Step> undoStack_;
    QList<Step> redoStack_;
    // Collects the registrations of the open group, or of the step being
    // undone or redone.
    Step pending_;
    int groupingLevel_ = 0;
    Mode mode_ = Mode::normal;
};
