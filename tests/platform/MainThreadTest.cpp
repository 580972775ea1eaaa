/*
 * Checks that the main-thread query is true on the test's own thread and false on a pool thread,
 * whose result is read once it has finished.
 */
#include "platform/MainThread.h"

#include "support/TestEnvironment.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QFuture>

#include <gtest/gtest.h>

namespace {

TEST(MainThread, IsCurrentOnlyOnTheApplicationsThread)
{
    EXPECT_TRUE(MainThread::isCurrent());
    QFuture<bool> onWorker = QtConcurrent::run([] { return MainThread::isCurrent(); });
    ASSERT_TRUE(halyard::test::waitUntil([&] { return onWorker.isFinished(); }));
    EXPECT_FALSE(onWorker.result());
}

} // namespace
