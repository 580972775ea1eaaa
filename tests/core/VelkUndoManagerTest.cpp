/*
 * Drives an undo stack of closures through a counter whose inverse is the same add method. Undoing
 * therefore registers a change again, and the tests rely on the manager keeping that one for redo,
 * and one made during redo for undo. Groups, dropped redo steps and the change signal are checked
 * against the counter's value.
 */
#include "core/VelkUndoManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// A counter whose every change registers its inverse, as the lists do.
struct Counter
{
    VelkUndoManager& manager;
    int value = 0;

    void add(int amount)
    {
        value += amount;
        // add(10) registers add(-10), which registers add(10) when it runs. The closure holds
        // this, so the counter must stay alive and in place while its steps can still run.
        manager.registerUndo([this, amount] { add(-amount); });
    }
};

TEST(VelkUndoManager, UndoAndRedoWalkTheSteps)
{
    VelkUndoManager manager;
    Counter counter{manager};
    EXPECT_FALSE(manager.canUndo());

    counter.add(1);
    counter.add(10);
    manager.undo();
    EXPECT_EQ(counter.value, 1);
    EXPECT_TRUE(manager.canRedo());
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(manager.canUndo());
    manager.undo(); // nothing left: harmless
    EXPECT_EQ(counter.value, 0);

    manager.redo();
    manager.redo();
    EXPECT_EQ(counter.value, 11);
    EXPECT_FALSE(manager.canRedo());
    manager.undo();
    EXPECT_EQ(counter.value, 1);
}

TEST(VelkUndoManager, AGroupIsOneStepAndNestedGroupsJoinTheOuterOne)
{
    VelkUndoManager manager;
    Counter counter{manager};
    manager.beginUndoGrouping();
    counter.add(1);
    manager.beginUndoGrouping();
    counter.add(2);
    manager.endUndoGrouping();
    counter.add(4);
    manager.undo(); // refused while the group is open
    EXPECT_EQ(counter.value, 7);
    manager.endUndoGrouping();

    // The inner end did not close the step, so 1, 2 and 4 go back together, from 7 to 0.
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(manager.canUndo());
    manager.redo();
    EXPECT_EQ(counter.value, 7);
    EXPECT_FALSE(manager.canRedo());
}

TEST(VelkUndoManager, AnEmptyGroupAddsNoStep)
{
    VelkUndoManager manager;
    manager.beginUndoGrouping();
    manager.endUndoGrouping();
    EXPECT_FALSE(manager.canUndo());
}

TEST(VelkUndoManager, ANewChangeDropsTheRedoSteps)
{
    VelkUndoManager manager;
    Counter counter{manager};
    counter.add(1);
    manager.undo();
    ASSERT_TRUE(manager.canRedo());
    counter.add(5);
    EXPECT_FALSE(manager.canRedo());
    manager.redo();
    EXPECT_EQ(counter.value, 5);
}

TEST(VelkUndoManager, AnnouncesEveryStackChange)
{
    VelkUndoManager manager;
    Counter counter{manager};
    QSignalSpy spy(&manager, &VelkUndoManager::stacksChanged);
    counter.add(1);
    manager.undo();
    manager.redo();
    // One signal each for the change, the undo and the redo. The registration made inside an undo
    // or redo adds none of its own.
    EXPECT_EQ(spy.count(), 3);
}

} // namespace
