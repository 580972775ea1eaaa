#include "platform/MainThread.h"

#include "support/TestEnvironment.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QFuture>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(MainThread, RunsDirectlyWhenAlreadyOnTheMainThread)
{
    EXPECT_TRUE(MainThread::isCurrent());
    EXPECT_EQ(MainThread::runAndWait([] { return 7; }), 7);
}

TEST(MainThread, WorkersGetTheAnswerFromTheMainThread)
{
    QThread* const mainThread = QThread::currentThread();
    QFuture<bool> onMain = QtConcurrent::run([mainThread] {
        return MainThread::runAndWait([mainThread] { return QThread::currentThread() == mainThread; });
    });
    ASSERT_TRUE(halyard::test::waitUntil([&] { return onMain.isFinished(); }));
    EXPECT_TRUE(onMain.result());
}

TEST(MainThread, ExceptionsReachTheWorker)
{
    QFuture<QString> failure = QtConcurrent::run([] {
        try {
            MainThread::runAndWait([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    });
    ASSERT_TRUE(halyard::test::waitUntil([&] { return failure.isFinished(); }));
    EXPECT_EQ(failure.result(), QStringLiteral("refused"));
}

} // namespace
