#pragma once

#include "app/ConverterApp.h"
#include "app/MainWindow.h"
#include "converter/support/CountingSlotPool.h"
#include "converter/support/FakeConversionTool.h"
#include "converter/support/ManualRetryClock.h"
#include "services/tools/ScriptedToolRunner.h"
#include "support/FakeAudioEngine.h"
#include "app/support/RecordingRecentDocuments.h"
#include "app/support/ScriptedClosePrompter.h"
#include "support/uikit/FakeFilePanelService.h"
#include "support/uikit/FakeWorkspace.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <vector>

class ConvertingItem;
class CutterItem;
class CutterViewModel;

// The application and its window on fakes: conversions the test ends by hand,
// cutter runs from a script, audio engines that play nothing, file panels
// and the file manager answered by the test, close questions answered from a
// script and the desktop's recent documents kept in memory. Settings and the
// system log start empty.
class ShellTestBench : public ::testing::Test
{
protected:
    ShellTestBench();
    ~ShellTestBench() override;

    // The application alone, then its window (shown on the offscreen screen).
    ConverterApp& makeApp(ConverterApp::Services services = {});
    MainWindow& makeWindow();
    // Both, with the fakes above.
    MainWindow& start();
    // Drops the window and the application of an earlier case, with their
    // conversions and questions, before a table's next case.
    void startOver();

    CutterProjectVM& projects() const { return *app->cutterProjectVM(); }
    CutterViewModel& cutter() const;
    CutterJob& job() const { return projects().currentProject()->document(); }

    // The services of the fakes above.
    ConverterApp::Services fakeServices();

    // A file of the folder, made empty when missing.
    QUrl file(const QString& name);
    // A project file of an empty job, as the program writes one.
    QUrl projectFile(const QString& name);
    // An item over a file that the fake engine plays, of `seconds`, with one
    // segment: put into the current job as an opened file is, not modified.
    std::shared_ptr<CutterItem> openItem(const QString& name = QStringLiteral("take.wav"), double seconds = 10);

    // A converter item, started: it waits for a slot or converts.
    ConvertingItem startConversion(const QString& name = QStringLiteral("song.wav"));
    // Ends every fake conversion still running as a stopped run ends: its
    // next tick answers "stop".
    void tickConversions();
    // An export of the cutter's open file (opened here when there is none)
    // into the output folder (the test's folder when none is given), whose
    // ffmpeg run the script holds until it is stopped or the runner is
    // released. Returns once that run is under way.
    void startCutterExport(const QString& outputFolder = {});
    // The cutter's exports under way.
    CutterExportRuns& cutterExports() const { return *app->cutterExportRuns(); }

    // The window's title: the application's name this build gives it, then
    // on the cutter tab " - " and the project's title, marked "[*]".
    static QString appTitle();
    static QString cutterTitle(const QString& projectTitle);

    // Runs what the event loop has queued, deferred deletions included.
    static void settle();
    // Whether a timer started now keeps firing: nothing holds the event loop.
    static bool timersKeepFiring();

    QTemporaryDir folder;
    ScopedFakeFilePanels panels;
    ScopedFakeWorkspace workspace;
    RecordingRecentDocuments recentDocuments;
    ScriptedClosePrompter prompter;
    std::shared_ptr<FakeConversionTool> conversions = std::make_shared<FakeConversionTool>();
    std::shared_ptr<CountingSlotPool> slotPool = std::make_shared<CountingSlotPool>(2);
    ManualRetryClock retryClock;
    ScriptedToolRunner cutterRunner;
    // Every engine made, the first for the first cutter view model.
    std::vector<FakeAudioEngine*> engines;

    std::unique_ptr<ConverterApp> app;
    std::unique_ptr<MainWindow> window;
};
