/*
 * Keeps each step as a list of actions on one of two stacks. A registration becomes a step at once
 * or gathers in pending_, which open groups and running steps share. Undo and redo are the same
 * routine with the stacks swapped.
 */
#include "core/VelkUndoManager.h"

#include <utility>

VelkUndoManager::VelkUndoManager(QObject* parent)
    : QObject(parent)
{
}

VelkUndoManager::~VelkUndoManager() = default;

void VelkUndoManager::registerUndo(Action action)
{
    // Calling an empty std::function would throw in the middle of a later undo.
    if (!action)
        return;
    // Returning here also leaves the redo stack alone, so undoing one step does not discard the
    // steps already undone.
    if (groupingLevel_ > 0 || mode_ != Mode::normal) {
        pending_.append(std::move(action));
        return;
    }
    undoStack_.append(Step{std::move(action)});
    redoStack_.clear();
    emit stacksChanged();
}

void VelkUndoManager::beginUndoGrouping()
{
    ++groupingLevel_;
}

void VelkUndoManager::endUndoGrouping()
{
    Q_ASSERT(groupingLevel_ > 0);
    if (groupingLevel_ == 0)
        return;
    // A group closed during undo or redo leaves its actions in pending_ for run() to collect.
    if (--groupingLevel_ > 0 || mode_ != Mode::normal)
        return;
    if (pending_.isEmpty())
        return;
    undoStack_.append(std::exchange(pending_, {}));
    redoStack_.clear();
    emit stacksChanged();
}

bool VelkUndoManager::canUndo() const
{
    return !undoStack_.isEmpty();
}

bool VelkUndoManager::canRedo() const
{
    return !redoStack_.isEmpty();
}

void VelkUndoManager::undo()
{
    run(undoStack_, Mode::undoing);
}

void VelkUndoManager::redo()
{
    run(redoStack_, Mode::redoing);
}

void VelkUndoManager::removeAllActions()
{
    undoStack_.clear();
    redoStack_.clear();
    emit stacksChanged();
}

void VelkUndoManager::run(QList<Step>& from, Mode mode)
{
    if (from.isEmpty() || groupingLevel_ > 0 || mode_ != Mode::normal)
        return;
    const Step step = from.takeLast();
    mode_ = mode;
    pending_.clear();
    // Restores the mode even when an action throws; otherwise every later undo would be refused.
    struct BackToNormal {
        Mode& mode;
        ~BackToNormal() { mode = Mode::normal; }
    };
    {
        const BackToNormal guard{mode_};
        for (auto action = step.crbegin(); action != step.crend(); ++action)
            (*action)();
    }
    Step inverse = std::exchange(pending_, {});
    // mode_ is normal again by now, so the parameter picks the stack. Actions A, B are undone as
    // B, A; their inverses, registered in that order, are redone as A, B.
    if (!inverse.isEmpty())
        (mode == Mode::undoing ? redoStack_ : undoStack_).append(std::move(inverse));
    emit stacksChanged();
}
