/*
 * Checks the state that makeApp() leaves behind: the end of the system log, the stored recent
 * lists and the pointers in the shared AppContext. Whatever a start should react to has to be in
 * place before that call, so the recent lists are filled and a file is deleted first. The results
 * are then read back through the log, new VelkRecentFiles objects and the bench's accessors.
 */
#include "app/support/ShellTestBench.h"

#include "app/AppContext.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterViewModel.h"
#include "services/documents/VelkRecentFiles.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkCommandVM.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using halyard::test::systemLog;

class StartupTest : public ShellTestBench
{
};

TEST_F(StartupTest, LogsItsStartInThreeInfoLinesInOrder)
{
    makeApp();

    QList<RecordingSystemLog::Entry> lines = systemLog().entries();
    ASSERT_GE(lines.size(), 3);
    // Entries logged earlier do not matter: of five, mid(2) keeps the last three. The size check
    // above keeps that index from going negative.
    lines = lines.mid(lines.size() - 3);
    for (const RecordingSystemLog::Entry& line : lines)
        EXPECT_EQ(line.type, SystemLogType::info) << line.message.toStdString();
    // The date follows at once, without a space.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^App started at:\\S")).match(lines[0].message).hasMatch())
        << lines[0].message.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[^:]+:.+$")).match(lines[1].message).hasMatch());
    // The whole line has to match, for example "Halyard:1.2.3 (45)".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Halyard:\\d+\\.\\d+\\.\\d+ \\(\\d+\\)$")).match(lines[2].message).hasMatch())
        << lines[2].message.toStdString();
}

TEST_F(StartupTest, RecentListsLoseTheFilesDeletedSinceTheLastRun)
{
    // Each list as the last run left it: a file still there, then one since deleted.
    struct List
    {
        QString key;
        int maxCount;
    };
    const QList<List> lists{{ConverterApp::projectRecentsKey, 9},
                            {CutterViewModel::recentFilesKey, CutterViewModel::maxRecentFiles},
                            {ConvertingViewModel::recentFilesKey, ConvertingViewModel::recentFilesMaxCount}};
    const QUrl kept = file(QStringLiteral("kept.vlkcut"));
    const QUrl deleted = file(QStringLiteral("deleted.vlkcut"));
    for (const List& list : lists) {
        VelkRecentFiles stored(list.maxCount, list.key);
        stored.add(kept);
        stored.add(deleted);
    }
    // Removed only after both entries are stored, so the start finds a list naming a missing file.
    ASSERT_TRUE(QFile::remove(deleted.toLocalFile()));

    makeApp();

    for (const List& list : lists) {
        // A new object under the same key reads what was stored, not what the application holds in
        // memory.
        EXPECT_EQ(VelkRecentFiles(list.maxCount, list.key).urls(), QList<QUrl>{kept}) << list.key.toStdString();
    }
    // The menu's commands are built from the pruned list before anything shows them.
    ASSERT_EQ(projects().recentCommands().size(), 1);
    EXPECT_EQ(projects().recentCommands().first()->displayName(), QStringLiteral("kept"));
}

TEST_F(StartupTest, TheContextReachesTheViewModelsTheApplicationOwns)
{
    makeApp();
    AppContext& context = AppContext::shared();
    EXPECT_EQ(context.projectVM.data(), app->cutterProjectVM());
    EXPECT_EQ(context.convertingVM.data(), app->convertingVM());
    EXPECT_EQ(cutter().job(), &job());
    EXPECT_EQ(app->selectedTab(), ConverterApp::converterTab);

    // The context is shared and outlives the application, so the reference taken above stays
    // usable here.
    app.reset();
    // Weak: gone with the application.
    EXPECT_TRUE(context.projectVM.isNull());
    EXPECT_TRUE(context.convertingVM.isNull());
}

} // namespace
