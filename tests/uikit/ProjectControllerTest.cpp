/*
 * Drives a project controller for a small note document through saving, opening, recent files and
 * the question about unsaved changes, using fake file panels and real files in a temporary folder.
 * A test typically edits the document, makes a request, and turns the event loop until the outcome
 * shows, since opens end later and the recent commands are rebuilt on a later pass. Steps
 * installed on the document class can hold, fail or slow a load or a read. Those steps and the
 * stored recent list are shared by the controllers in the process, so they have to be cleared
 * between uses. The later tests overlap requests and check that the newest one wins and that no
 * edit is lost unasked.
 */
#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "services/documents/VelkRecentFiles.h"
#include "uikit/ProjectReading.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkCommandVM.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkProjectFile.h"
#include "uikit/VelkProjectVM.h"
#include "uikit/VelkPromptVM.h"

#include "support/EventLoopBeat.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"
#include "support/uikit/FakeFilePanelService.h"
#include "support/uikit/NoteDocument.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using halyard::test::settingsStore;
using halyard::test::systemLog;
using halyard::test::waitUntil;

using NoteProjects = VelkProjectVM<NoteDocument>;

// Every controller built here keeps its recent files under this one key, so a list left by one
// test or case would show up in the next unless the key is removed.
const QString recentKey = QStringLiteral("project_controller_test_recents");

// Runs what the event loop has queued: the rebuild of the recent commands,
// deferred deletions.
void settle()
{
    QCoreApplication::sendPostedEvents();
    // Qt's processEvents leaves deferred deletions alone, so they are asked for by type. Without
    // this, objects given up with deleteLater would live on while a test runs outside an event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QStringList ids(const QList<VelkCommandVM*>& commands)
{
    QStringList result;
    for (const VelkCommandVM* command : commands)
        result << command->id();
    return result;
}

QStringList names(const QList<VelkCommandVM*>& commands)
{
    QStringList result;
    for (const VelkCommandVM* command : commands)
        result << command->displayName();
    return result;
}

// Compares only the start of a message, because the reason that follows differs from case to case.
// It looks through everything recorded so far, so a test that expects no such line has to clear
// the log first.
bool hasLogLine(const QString& start)
{
    const QList<RecordingSystemLog::Entry> entries = systemLog().entries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const RecordingSystemLog::Entry& entry) { return entry.message.startsWith(start); });
}

// Gives each test fresh fake panels, a folder and a window. Controllers are locals of the test
// bodies, so they are gone before these members are destroyed, and the window pointer they were
// given stays valid for their whole life.
class ProjectControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settingsStore().remove(recentKey);
        NoteDocument::setLoadStep({});
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a folder to write to.
        ASSERT_TRUE(folder.isValid());
        window.resize(300, 200);
    }
    void TearDown() override
    {
        // Steps are installed for the whole document class and often refer to a test's local
        // variables. One left in place would be called by the next test's load after those locals
        // are gone.
        NoteDocument::setLoadStep({});
        NoteDocument::setDecodeStep({});
        settingsStore().remove(recentKey);
    }

    // Each controller starts with an untitled, empty document. It is given a way to make documents
    // and not a single one, because New and a finished open each put another project in place.
    std::unique_ptr<NoteProjects> makeController()
    {
        auto vm = std::make_unique<NoteProjects>(recentKey, QStringLiteral("vlkcut"),
                                                 [] { return std::make_unique<NoteDocument>(); });
        vm->setWindow(&window);
        return vm;
    }

    QUrl fileURL(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }

    static QByteArray contents(const QUrl& url)
    {
        QFile file(url.toLocalFile());
        // The marker keeps a missing file apart from an empty one, and it contains none of the
        // notes the tests look for, so a search in it is simply false.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void write(const QUrl& url, const QByteArray& bytes)
    {
        // The file closes when this function returns, so its bytes are on disk before a controller
        // opens it. A failed ASSERT leaves only this helper, not the calling test.
        QFile file(url.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A project file as the controller writes it.
    static QByteArray projectText(const QString& note)
    {
        return QJsonDocument(QJsonObject{{"document", QJsonObject{{"note", note}, {"level", 0.5}}}})
            .toJson(QJsonDocument::Compact);
    }
    // A project file on disk holding the note.
    QUrl projectFile(const QString& name, const QString& note)
    {
        const QUrl url = fileURL(name);
        write(url, projectText(note));
        return url;
    }

    // The controller's project holds an unsaved note.
    static void edit(NoteProjects& vm, const QString& note)
    {
        // The note has to change first: updateCommandsState works out from the document which
        // commands are available, and called earlier it would leave them as they were.
        vm.currentProject()->document().setNote(note);
        vm.updateCommandsState();
    }

    // Opens a file and waits until the open is over.
    static void openAndWait(NoteProjects& vm, const QUrl& url)
    {
        vm.openProject(url);
        // Waits for the progress to go away and not for the file to become current, so the helper
        // ends after a failed open too. This relies on openProject raising the progress before it
        // returns, so callers must have nothing unsaved that would bring up a question first.
        EXPECT_TRUE(waitUntil([&] { return !vm.progressVM()->isPresented(); }));
        settle();
    }

    ScopedFakeFilePanels panels;
    QTemporaryDir folder;
    QWidget window;
};

TEST_F(ProjectControllerTest, CommandsHaveTheirIdsNamesAndShortcuts)
{
    auto vm = makeController();
    struct Case { VelkCommandVM* command; const char* id; const char* name; QKeySequence shortcut; };
    const Case cases[] = {
        {vm->newCommand(), "newProject", "New Project", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {vm->openCommand(), "openProject", "Open Project...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {vm->saveCommand(), "saveProject", "Save Project", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {vm->saveAsCommand(), "saveAsProject", "Save Project As...", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S)},
        {vm->clearRecentCommand(), "clearRecent", "Clear", QKeySequence()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.command->id(), QLatin1String(c.id));
        EXPECT_EQ(c.command->displayName(), QLatin1String(c.name));
        EXPECT_EQ(c.command->shortcut(), c.shortcut) << c.id;
    }
    // Made once, then kept.
    EXPECT_EQ(vm->newCommand(), cases[0].command);
}

TEST_F(ProjectControllerTest, CommandStatesFollowTheDocumentAndTheRecentList)
{
    enum class Doc { fresh, edited, saved, emptiedAfterEdit, editedNotClosable };
    struct Case
    {
        const char* name;
        Doc doc;
        bool withRecent;
        bool newDisabled, saveDisabled, saveAsDisabled, clearDisabled;
    };
    // The table follows simple rules. New needs a note and a document that can close. Save needs
    // changes and a document that can close. Save As needs only a note, and Clear needs an entry
    // in the recent list. A saved document, for example, has a note but no changes, so New and
    // Save As are available and Save is not.
    const Case cases[] = {
        {"a new controller", Doc::fresh, false, true, true, true, true},
        {"an edited document", Doc::edited, false, false, false, false, true},
        {"a saved document", Doc::saved, false, false, true, false, true},
        {"a document edited back to empty", Doc::emptiedAfterEdit, false, true, false, true, true},
        {"a document that cannot close", Doc::editedNotClosable, false, true, true, false, true},
        {"a recent list with an entry", Doc::fresh, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        settingsStore().remove(recentKey);
        auto vm = makeController();
        NoteDocument& document = vm->currentProject()->document();
        switch (c.doc) {
        case Doc::fresh:
            break;
        case Doc::edited:
            document.setNote(QStringLiteral("take"));
            break;
        case Doc::saved:
            document.setNote(QStringLiteral("take"));
            document.markSaved();
            break;
        // Two edits bring the note back to where it began, yet the document still counts as
        // modified. Save therefore stays available while New and Save As, which look for a note,
        // do not.
        case Doc::emptiedAfterEdit:
            document.setNote(QStringLiteral("take"));
            document.setNote(QString());
            break;
        case Doc::editedNotClosable:
            document.setNote(QStringLiteral("take"));
            document.setClosable(false);
            break;
        }
        if (c.withRecent)
            vm->recentFiles().add(projectFile(QStringLiteral("recent.vlkcut"), QStringLiteral("r")));
        vm->updateCommandsState();
        // The recent commands are rebuilt on a later pass of the event loop, so without this the
        // loop over them at the end of the case would have nothing to check.
        settle();
        EXPECT_EQ(vm->newCommand()->isDisabled(), c.newDisabled) << c.name;
        EXPECT_EQ(vm->saveCommand()->isDisabled(), c.saveDisabled) << c.name;
        EXPECT_EQ(vm->saveAsCommand()->isDisabled(), c.saveAsDisabled) << c.name;
        EXPECT_EQ(vm->clearRecentCommand()->isDisabled(), c.clearDisabled) << c.name;
        EXPECT_FALSE(vm->openCommand()->isDisabled()) << c.name;
        for (VelkCommandVM* recent : vm->recentCommands())
            EXPECT_FALSE(recent->isDisabled()) << c.name;
    }
}

// Only the part from the last dot on is removed, so "a.b.vlkcut" gives "a.b". In ".vlkcut" nothing
// would be left before the dot, so the whole name is kept and the title is never empty.
TEST_F(ProjectControllerTest, TitlesStripOnlyTheLastExtension)
{
    struct Case { const char* file; const char* title; };
    const Case cases[] = {
        {"Take 1.vlkcut", "Take 1"},
        {"a.b.vlkcut", "a.b"},
        {"no extension", "no extension"},
        {".vlkcut", ".vlkcut"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VelkProjectVMBase::displayName(fileURL(QString::fromUtf8(c.file))), QString::fromUtf8(c.title))
            << c.file;
    }
}

TEST_F(ProjectControllerTest, SavingAnUntitledProjectAsksForAFileAndMakesItTheTitle)
{
    auto vm = makeController();
    EXPECT_EQ(vm->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(vm->defaultFilename(), QStringLiteral("Untitled"));
    edit(*vm, QStringLiteral("first cut"));

    const QUrl target = fileURL(QStringLiteral("Take 1.vlkcut"));
    // The answer is queued before the command runs, so the panel is answered within execute and
    // the whole save is over when it returns. That is why the checks below need no waiting.
    panels->script(target);
    vm->saveCommand()->execute();

    ASSERT_EQ(panels->requests().size(), 1);
    const FilePanelService::SaveRequest* request = panels->requests().first().save();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->suggestedName, QStringLiteral("Untitled"));
    EXPECT_EQ(request->allowedTypes, QStringList{QStringLiteral("vlkcut")});
    // A note has no file of its own to propose a folder by.
    EXPECT_EQ(request->directory, std::nullopt);
    EXPECT_EQ(panels->requests().first().parent, &window);

    EXPECT_EQ(vm->currentFileURL(), target);
    EXPECT_EQ(vm->windowTitle(), QStringLiteral("Take 1"));
    // Once the project has a file, the proposed name is the title with " copy" added, so that
    // accepting it in Save As does not land on the project's own file.
    EXPECT_EQ(vm->defaultFilename(), QStringLiteral("Take 1 copy"));
    EXPECT_FALSE(vm->isModified());
    EXPECT_TRUE(vm->saveCommand()->isDisabled());
    EXPECT_EQ(vm->recentFiles().urls().value(0), target);
    // The stored list already holds the file at this point, but the commands made from it follow
    // only after the event loop has turned.
    settle();
    ASSERT_FALSE(vm->recentCommands().isEmpty());
    EXPECT_EQ(vm->recentCommands().first()->id(), QStringLiteral("openRecent_0"));
    EXPECT_EQ(vm->recentCommands().first()->displayName(), QStringLiteral("Take 1"));

    // The file is the envelope around the document, in compact JSON.
    const QByteArray text = contents(target);
    EXPECT_FALSE(text.contains('\n'));
    const QJsonObject document = QJsonDocument::fromJson(text).object().value("document").toObject();
    EXPECT_EQ(document.value("note").toString(), QStringLiteral("first cut"));

    // Save As proposes a copy's name, beside the project's file.
    panels->script(std::nullopt);
    vm->saveAsCommand()->execute();
    EXPECT_EQ(panels->requests().last().save()->suggestedName, QStringLiteral("Take 1 copy"));
    EXPECT_EQ(panels->requests().last().save()->directory, QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(vm->currentFileURL(), target);
}

// The save callback arrives only after the panel is answered, so each case changes something in
// between: the answer, the window, the controller, the number of saves or the project. Each save
// that was asked for must be told once how it ended, except when the controller is gone and nobody
// is left to tell.
TEST_F(ProjectControllerTest, SaveReturnsWithThePanelOpenAndTellsHowItEndedOnceAnswered)
{
    using Outcome = VelkProjectVMBase::SaveOutcome;
    enum class Then { chooseFile, cancel, chooseUnwritable, windowGoes, controllerGoes, moreSaves, projectReplaced };
    struct Case
    {
        const char* name;
        Then then;
        // What each save started heard, in order.
        QList<Outcome> heard;
        bool written;
    };
    const QList<Case> cases{
        {"a file is chosen", Then::chooseFile, {Outcome::saved}, true},
        {"the panel is cancelled", Then::cancel, {Outcome::cancelled}, false},
        {"the chosen file cannot be written", Then::chooseUnwritable, {Outcome::failed}, false},
        {"the window goes with the panel open", Then::windowGoes, {Outcome::cancelled}, false},
        {"the controller goes with the panel open", Then::controllerGoes, {}, false},
        {"saves asked for while the panel is open", Then::moreSaves, {Outcome::saved, Outcome::saved, Outcome::saved}, true},
        {"the project is replaced while the panel is open", Then::projectReplaced, {Outcome::saved}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore().remove(recentKey);
        // This test has a window of its own because one case destroys it while the panel is open;
        // the fixture's window has to outlive that.
        auto host = std::make_unique<QWidget>();
        auto vm = makeController();
        vm->setWindow(host.get());
        edit(*vm, QStringLiteral("asked to save"));
        // Keeps hold of the project that was being saved. It is read at the end of each case, even
        // after the controller was destroyed or had moved on to a new project.
        const auto asked = vm->currentProject();
        // The case's number in the name gives each case its own file, so a file written by an
        // earlier case cannot pass for this one's.
        const QUrl target = fileURL(QStringLiteral("answered later %1.vlkcut").arg(int(c.then)));
        const QUrl unwritable = fileURL(QStringLiteral("no such folder/x.vlkcut"));
        QList<Outcome> heard;
        const auto hear = [&heard](Outcome outcome) { heard << outcome; };
        // The fake panels keep their requests for the whole test, so the checks compare against
        // the count at the start of the case.
        const qsizetype panelsBefore = panels->requests().size();

        vm->save(hear);

        // Returned with the panel open; nothing is decided yet.
        ASSERT_EQ(panels->waitingCount(), 1);
        EXPECT_TRUE(vm->isSavePanelOpen());
        EXPECT_TRUE(heard.isEmpty());
        EXPECT_TRUE(vm->isModified());

        std::optional<QUrl> answer = target;
        switch (c.then) {
        case Then::chooseFile:
            break;
        case Then::cancel:
            answer = std::nullopt;
            break;
        case Then::chooseUnwritable:
            answer = unwritable;
            break;
        case Then::windowGoes:
            host.reset();
            break;
        case Then::controllerGoes:
            vm.reset();
            break;
        // Two more requests join the panel that is already open, and the one answer settles all
        // three. The list must therefore hold three outcomes although one panel was shown.
        case Then::moreSaves:
            vm->save(hear);
            vm->saveAs(hear);
            break;
        // The answer "no" lets the new project in while the old one's panel stays open. The answer
        // that comes later still writes the old project and puts its file in the recent list, but
        // the new project must stay untitled.
        case Then::projectReplaced:
            vm->newProject();
            vm->savePromptVM()->respond(VelkPromptResponse::no);
            ASSERT_NE(vm->currentProject(), asked);
            break;
        }
        // One panel, however many saves.
        EXPECT_EQ(panels->requests().size(), panelsBefore + 1);
        // The panel is answered even when the window or the controller has gone, which shows that
        // a late answer then writes nothing.
        panels->answerNext(answer);
        settle();

        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(contents(target).contains("asked to save"), c.written);
        // The project stops being modified exactly when its note reached the file. A cancelled or
        // failed save that cleared the mark would let a later request throw the changes away
        // without asking.
        EXPECT_EQ(asked->isModified(), !c.written);
        if (vm) {
            EXPECT_FALSE(vm->isSavePanelOpen());
            EXPECT_EQ(vm->alertVM()->isPresented(), c.then == Then::chooseUnwritable);
            EXPECT_EQ(vm->recentFiles().urls().value(0) == target, c.written);
            // The file is the current one only for the project it holds.
            const bool current = c.written && c.then != Then::projectReplaced;
            EXPECT_EQ(vm->currentFileURL() == target, current);
            if (c.then == Then::projectReplaced) {
                EXPECT_EQ(vm->currentFileURL(), std::nullopt);
                EXPECT_EQ(vm->windowTitle(), QStringLiteral("Untitled"));
            }
        }
    }
}

TEST_F(ProjectControllerTest, ANewProjectOpenAndRecentRoundTripTheDocument)
{
    auto vm = makeController();
    edit(*vm, QStringLiteral("round trip"));
    vm->currentProject()->document().setLevel(-6.5);
    const QUrl saved = fileURL(QStringLiteral("trip.vlkcut"));
    // saveTo writes to the given file without a panel and leaves nothing unsaved, so the New
    // command that follows replaces the project without a question.
    vm->saveTo(saved);

    vm->newCommand()->execute();
    EXPECT_EQ(vm->currentFileURL(), std::nullopt);
    EXPECT_TRUE(vm->currentProject()->document().note().isEmpty());

    // Through the open panel, which offers project files only.
    panels->script(saved);
    vm->openCommand()->execute();
    ASSERT_NE(panels->requests().last().open(), nullptr);
    EXPECT_EQ(panels->requests().last().open()->allowedTypes, QStringList{QStringLiteral("vlkcut")});
    ASSERT_TRUE(waitUntil([&] { return vm->currentFileURL() == saved; }));
    EXPECT_EQ(vm->currentProject()->document().note(), QStringLiteral("round trip"));
    // The value -6.5 has an exact binary form, so it can be compared for equality after its trip
    // through JSON text.
    EXPECT_EQ(vm->currentProject()->document().level(), -6.5);
    EXPECT_TRUE(vm->currentProject()->document().wasLoaded());
    EXPECT_FALSE(vm->progressVM()->isPresented());

    // Through a recent command.
    const QUrl other = projectFile(QStringLiteral("other.vlkcut"), QStringLiteral("other note"));
    openAndWait(*vm, other);
    ASSERT_EQ(vm->currentFileURL(), other);
    settle();
    // The file used last comes first: trip was saved and opened, then other was opened, so trip
    // has moved to index 1. Running the command at that index opens trip again.
    ASSERT_EQ(names(vm->recentCommands()), (QStringList{QStringLiteral("other"), QStringLiteral("trip")}));
    vm->recentCommands().at(1)->execute();
    ASSERT_TRUE(waitUntil([&] { return vm->currentFileURL() == saved; }));
    EXPECT_EQ(vm->currentProject()->document().note(), QStringLiteral("round trip"));
}

// The answer "no" replaces at once and "cancel" keeps everything. The answer "yes" saves first and
// replaces only if the save succeeded: a project with a file saves to it without a panel, an
// untitled one needs the panel, and cancelling that panel also stops the replacement.
TEST_F(ProjectControllerTest, TheGuardAsksBeforeUnsavedChangesAreLost)
{
    enum class Panel { none, cancelled, answers };
    struct Case
    {
        const char* name;
        bool titled;
        VelkPromptResponse answer;
        Panel panel;
        bool replaced;      // the new project came
        bool savedToFile;   // the unsaved note reached a file
    };
    const Case cases[] = {
        {"untitled, no", false, VelkPromptResponse::no, Panel::none, true, false},
        {"untitled, cancel", false, VelkPromptResponse::cancel, Panel::none, false, false},
        {"untitled, yes, panel cancelled", false, VelkPromptResponse::yes, Panel::cancelled, false, false},
        {"untitled, yes, file chosen", false, VelkPromptResponse::yes, Panel::answers, true, true},
        {"titled, yes", true, VelkPromptResponse::yes, Panel::none, true, true},
        {"titled, no", true, VelkPromptResponse::no, Panel::none, true, false},
        {"titled, cancel", true, VelkPromptResponse::cancel, Panel::none, false, false},
    };
    for (const Case& c : cases) {
        settingsStore().remove(recentKey);
        auto vm = makeController();
        const QUrl titledFile = fileURL(QStringLiteral("titled.vlkcut"));
        const QUrl chosenFile = fileURL(QStringLiteral("chosen.vlkcut"));
        // The cases share these two names, so files from an earlier case are removed. A note found
        // afterwards was then written by the case at hand.
        QFile::remove(titledFile.toLocalFile());
        QFile::remove(chosenFile.toLocalFile());
        if (c.titled) {
            edit(*vm, QStringLiteral("saved note"));
            vm->saveTo(titledFile);
        }
        edit(*vm, QStringLiteral("unsaved note"));
        const auto before = vm->currentProject();
        const int requestsBefore = int(panels->requests().size());
        if (c.panel == Panel::cancelled)
            panels->script(std::nullopt);
        if (c.panel == Panel::answers)
            panels->script(chosenFile);

        // newProject returns with the question open and does not wait for the answer; the
        // replacement happens inside respond.
        vm->newProject();
        ASSERT_TRUE(vm->savePromptVM()->isPresented()) << c.name;
        EXPECT_EQ(vm->savePromptVM()->title(), QStringLiteral("Save changes?"));
        EXPECT_EQ(vm->savePromptVM()->text(), QStringLiteral("The current project has unsaved changes."));
        EXPECT_TRUE(vm->savePromptVM()->allowCancel());
        EXPECT_EQ(vm->currentProject(), before) << c.name; // nothing before the answer
        vm->savePromptVM()->respond(c.answer);

        EXPECT_EQ(vm->currentProject() != before, c.replaced) << c.name;
        const int panelsShown = int(panels->requests().size()) - requestsBefore;
        EXPECT_EQ(panelsShown, c.panel == Panel::none ? 0 : 1) << c.name;
        // In the untitled cases where nothing was saved this file does not exist, and the marker
        // text that contents returns holds no note either.
        const QUrl file = c.titled ? titledFile : chosenFile;
        EXPECT_EQ(contents(file).contains("unsaved note"), c.savedToFile) << c.name;
        if (!c.replaced) {
            EXPECT_TRUE(vm->isModified()) << c.name;
            EXPECT_EQ(vm->currentFileURL(), c.titled ? std::optional<QUrl>(titledFile) : std::nullopt) << c.name;
        } else {
            EXPECT_EQ(vm->currentFileURL(), std::nullopt) << c.name;
            EXPECT_EQ(vm->windowTitle(), QStringLiteral("Untitled")) << c.name;
        }
    }
}

// With nothing unsaved, the guarded action runs inside the call itself, before it returns. With
// changes it is kept until the question is answered, and "no" then runs it once, which takes the
// count from 1 to 2.
TEST_F(ProjectControllerTest, TheGuardRunsAtOnceWithoutUnsavedChanges)
{
    auto vm = makeController();
    int runs = 0;
    vm->guardUnsavedChanges([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(vm->savePromptVM()->isPresented());

    edit(*vm, QStringLiteral("changed"));
    vm->guardUnsavedChanges([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    vm->savePromptVM()->respond(VelkPromptResponse::no);
    EXPECT_EQ(runs, 2);
}

TEST_F(ProjectControllerTest, OpeningTheOpenFileDoesNothingEvenWithUnsavedChanges)
{
    auto vm = makeController();
    const QUrl url = projectFile(QStringLiteral("open.vlkcut"), QStringLiteral("on disk"));
    openAndWait(*vm, url);
    const auto project = vm->currentProject();
    edit(*vm, QStringLiteral("edited"));

    // The check for the file that is already open has to come before the question. Otherwise the
    // user would be asked to give up edits merely to read the same file again.
    vm->openProject(url);
    EXPECT_FALSE(vm->savePromptVM()->isPresented());
    EXPECT_FALSE(vm->progressVM()->isPresented());
    settle();
    EXPECT_EQ(vm->currentProject(), project);
    EXPECT_EQ(vm->currentProject()->document().note(), QStringLiteral("edited"));
}

TEST_F(ProjectControllerTest, AFailedOpenChangesNothingAndSaysWhy)
{
    // What the file holds fails with the file's name; a document's own
    // loading fails with what it was loading.
    struct Case { const char* name; QByteArray text; bool loadFails; };
    // The null QByteArray in the first case means that no file is written, while QByteArray("") is
    // empty but not null and makes a file without bytes. The audio header is given with its
    // length, 8, because it contains zero bytes at which a plain string would end.
    const Case cases[] = {
        {"a missing file", QByteArray(), false},
        {"an empty file", QByteArray(""), false},
        {"text that is not JSON", "not json {", false},
        {"an audio file", QByteArray("fLaC\0\0\0\x22", 8), false},
        {"JSON without the document", R"({"other": {"note": "x", "level": 0}})", false},
        {"a document that does not read", R"({"document": {"note": 5, "level": 0}})", false},
        {"a document whose loading fails", projectText(QStringLiteral("fails")), true},
    };
    for (const Case& c : cases) {
        settingsStore().remove(recentKey);
        // Failures recorded in earlier cases would satisfy the search for the log line, so each
        // case starts with an empty log.
        systemLog().clear();
        auto vm = makeController();
        const QUrl good = projectFile(QStringLiteral("good.vlkcut"), QStringLiteral("good"));
        // A project from a file is put in place first, so that "changes nothing" can be checked
        // against a real URL, title and recent list and not against empty ones.
        openAndWait(*vm, good);
        ASSERT_EQ(vm->currentFileURL(), good);
        const auto project = vm->currentProject();
        const QList<QUrl> recents = vm->recentFiles().urls();

        const QUrl bad = fileURL(QStringLiteral("bad.vlkcut"));
        // The cases share this name. Without the removal, the file of an earlier case could be
        // found by one that needs it missing.
        QFile::remove(bad.toLocalFile());
        if (!c.text.isNull())
            write(bad, c.text);
        // This file reads well and the failure comes from the document's own loading step. The
        // message then speaks of what was being loaded, so the file name is not required in it.
        NoteDocument::setLoadStep(c.loadFails ? NoteDocument::LoadStep([](const Loadable::Progress&) -> bool {
            throw PlatformError(QStringLiteral("The waveform could not be read."));
        })
                                              : NoteDocument::LoadStep());
        openAndWait(*vm, bad);
        NoteDocument::setLoadStep({});

        EXPECT_TRUE(vm->alertVM()->isPresented()) << c.name;
        EXPECT_EQ(vm->alertVM()->title(), QStringLiteral("Failed to open")) << c.name;
        EXPECT_FALSE(vm->alertVM()->message().isEmpty()) << c.name;
        if (!c.loadFails) {
            EXPECT_TRUE(vm->alertVM()->message().contains(QStringLiteral("\u201cbad.vlkcut\u201d")))
                << c.name << ": " << vm->alertVM()->message().toStdString();
        }
        EXPECT_TRUE(hasLogLine(QStringLiteral("Failed to open project: "))) << c.name;
        EXPECT_EQ(vm->currentProject(), project) << c.name;
        EXPECT_EQ(vm->currentFileURL(), good) << c.name;
        EXPECT_EQ(vm->windowTitle(), QStringLiteral("good")) << c.name;
        EXPECT_EQ(vm->recentFiles().urls(), recents) << c.name;
    }
}

// What is not a project file to read: refused with a message that names the
// file, before a byte is read, while the window goes on answering. A FIFO
// read on the main thread would block it until a writer comes: a helper
// thread comes as that writer after a while, so that such a fault fails the
// test instead of hanging it.
TEST_F(ProjectControllerTest, WhatIsNotAProjectFileToReadIsRefusedWhileTheWindowAnswers)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); },
         "it is not a regular file."},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, "it is a folder."},
        {"a file past the limit",
         [](const QString& path) {
             // Sparse: its size, not its bytes, is what is refused.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // One byte more than the limit is the smallest size that must be refused; a file of
             // exactly the limit is not covered by this case.
             ASSERT_TRUE(file.resize(VelkProjectFile::maxFileSize + 1));
         },
         "it is larger than 64.0 MB, more than a project file holds."},
    };
    for (const Case& c : cases) {
        systemLog().clear();
        auto vm = makeController();
        const auto before = vm->currentProject();
        const QString name = QStringLiteral("x %1.vlkcut").arg(QString::fromUtf8(c.name));
        const QString path = folder.filePath(name);
        c.make(path);

        std::atomic<bool> over = false;
        // The helper sleeps in steps of 10 ms for about 3 seconds, or until the test is over.
        // After that it keeps opening the path for writing and closing it, which releases a reader
        // stuck on the FIFO. O_NONBLOCK matters because an ordinary open for writing would itself
        // block until a reader came.
        std::thread rescuer([&over, fifo = QFile::encodeName(path)] {
            for (int waited = 0; waited < 3000 && !over; waited += 10)
                QThread::msleep(10);
            while (!over) {
                const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
                QThread::msleep(10);
            }
        });
        const halyard::test::EventLoopBeat beat;
        vm->openProject(QUrl::fromLocalFile(path));
        const bool ended = waitUntil([&] { return !vm->progressVM()->isPresented(); });
        // Taken before the helper thread is joined, so that the time spent waiting for that thread
        // is not counted as a pause of the window.
        const qint64 longestPause = beat.longestPauseMs();
        // The flag must be set before the join, since the helper's second loop ends on nothing
        // else. Both come before the ASSERT below: leaving the test with the thread still joinable
        // would terminate the whole program.
        over = true;
        rescuer.join();

        ASSERT_TRUE(ended) << c.name;
        // The limit of 1000 ms lies well below the 3 seconds before the helper steps in, so a read
        // that blocked this thread cannot slip through once it has been released.
        EXPECT_LT(longestPause, 1000) << c.name << ": the window did not answer for " << longestPause << " ms";
        ASSERT_TRUE(vm->alertVM()->isPresented()) << c.name;
        EXPECT_EQ(vm->alertVM()->message(),
                  QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened: %2").arg(name, QString::fromUtf8(c.reason)))
            << c.name;
        EXPECT_TRUE(hasLogLine(QStringLiteral("Failed to open project: "))) << c.name;
        EXPECT_EQ(vm->currentProject(), before) << c.name;
        EXPECT_FALSE(vm->currentFileURL().has_value()) << c.name;
    }
}

TEST_F(ProjectControllerTest, OpeningShowsProgressAndSwapsTheProjectOnlyOnceLoaded)
{
    bool release = false;
    bool reported = false;
    // A step that returns false has more to do and is called again; true ends the load. The two
    // flags are plain variables shared with the test, so this relies on the steps running on the
    // test's own thread, between turns of the event loop.
    NoteDocument::setLoadStep([&](const Loadable::Progress& progress) {
        // Progress is reported a single time, so the value stays at 0.25 while the test looks at
        // the project that must still be in place.
        if (!reported) {
            progress(0.25f);
            reported = true;
        }
        if (!release)
            return false;
        progress(1.5f); // kept within 0...1 by the sheet
        return true;
    });
    auto vm = makeController();
    const auto before = vm->currentProject();
    const QUrl url = projectFile(QStringLiteral("slow.vlkcut"), QStringLiteral("slow"));
    vm->openProject(url);

    EXPECT_TRUE(vm->progressVM()->isPresented());
    // 0.25 is exact as a float, so waiting for equality is reliable here.
    ASSERT_TRUE(waitUntil([&] { return vm->progressVM()->value() == 0.25f; }));
    // Still loading: the old project stays current and editable.
    EXPECT_EQ(vm->currentProject(), before);
    EXPECT_EQ(vm->currentFileURL(), std::nullopt);

    release = true;
    ASSERT_TRUE(waitUntil([&] { return vm->currentFileURL() == url; }));
    EXPECT_FALSE(vm->progressVM()->isPresented());
    EXPECT_EQ(vm->currentProject()->document().note(), QStringLiteral("slow"));
    EXPECT_EQ(vm->recentFiles().urls().value(0), url);
    EXPECT_FALSE(vm->alertVM()->isPresented());
}

TEST_F(ProjectControllerTest, ACancelledOpenChangesNothingHoweverItEnds)
{
    struct Case { const char* name; bool endsWithFailure; };
    const Case cases[] = {{"the load completes", false}, {"the load stops with an error", true}};
    for (const Case& c : cases) {
        settingsStore().remove(recentKey);
        systemLog().clear();
        bool ended = false;
        // The load goes on for as long as the progress call returns false, and ends once it
        // returns true, which the test brings about with cancel. It can then end well or with an
        // error, and neither may have an effect on the project.
        NoteDocument::setLoadStep([&, fails = c.endsWithFailure](const Loadable::Progress& progress) {
            if (!progress(0.5f))
                return false;
            ended = true;
            if (fails)
                throw VelkError::userCancelled();
            return true;
        });
        auto vm = makeController();
        const auto before = vm->currentProject();
        const QUrl url = projectFile(QStringLiteral("cancelled.vlkcut"), QStringLiteral("never shown"));
        vm->openProject(url);
        ASSERT_TRUE(waitUntil([&] { return vm->progressVM()->value() == 0.5f; })) << c.name;

        vm->progressVM()->cancel();
        EXPECT_FALSE(vm->progressVM()->isPresented()) << c.name;
        ASSERT_TRUE(waitUntil([&] { return ended; })) << c.name;
        settle();
        // The load has ended, but its result may still be on its way. The sleep between two passes
        // of the event loop gives a result that is wrongly kept the time to show up before the
        // checks.
        QThread::msleep(20);
        settle();

        EXPECT_EQ(vm->currentProject(), before) << c.name;
        EXPECT_EQ(vm->currentFileURL(), std::nullopt) << c.name;
        EXPECT_TRUE(vm->recentFiles().isEmpty()) << c.name;
        EXPECT_FALSE(vm->alertVM()->isPresented()) << c.name;
        EXPECT_FALSE(vm->progressVM()->isPresented()) << c.name;
        // A failure is still written to the log.
        EXPECT_EQ(hasLogLine(QStringLiteral("Failed to open project: ")), c.endsWithFailure) << c.name;
        NoteDocument::setLoadStep({});
    }
}

// Loads held by the test: a document whose note is in `held` takes no step
// until it is taken out; one whose note is in `failing` fails its load.
class HeldLoads
{
public:
    HeldLoads()
    {
        // The step refers to this object, so the object must be declared before the controller in
        // a test; the controller and its loads then go first. The sets have no lock, as test and
        // steps take turns on one thread.
        NoteDocument::setDocumentLoadStep([this](const NoteDocument& document, const Loadable::Progress& progress) {
            // Recorded before the check for held notes, so a load that is being held counts as
            // begun. Tests wait for this to know that the file was read and its loading has
            // started.
            begun.insert(document.note());
            // Holding is looked at before failing. A test can therefore mark a held note as
            // failing and then let it go, and the failure comes with its next step.
            if (held.contains(document.note()))
                return false;
            if (failing.contains(document.note()))
                throw VelkError::userCancelled();
            progress(1);
            ended.insert(document.note());
            return true;
        });
    }
    ~HeldLoads() { NoteDocument::setLoadStep({}); }

    QSet<QString> held;
    QSet<QString> failing;
    // Notes whose load has taken a step, and whose load has ended well.
    QSet<QString> begun;
    QSet<QString> ended;
};

// An older open that ends after a newer one was asked for never replaces
// what the user has by then: the newer project, with its edits; or, when
// the newer open was cancelled, the project that was there before both.
TEST_F(ProjectControllerTest, AnOlderOpenThatEndsLateNeverReplacesWhatCameAfterIt)
{
    enum class Then { nothing, editNewer, cancelNewer, olderFails };
    struct Case
    {
        const char* name;
        Then then;
        // The note on screen at the end.
        QString shown;
    };
    const Case cases[] = {
        {"the newer project untouched stays", Then::nothing, "newer"},
        {"the newer project's edit stays", Then::editNewer, "newer, edited"},
        {"the newer open cancelled, the older never appears", Then::cancelNewer, "before both"},
        {"the older open fails: the newer stays, no alert", Then::olderFails, "newer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore().remove(recentKey);
        HeldLoads loads;
        auto vm = makeController();
        edit(*vm, QStringLiteral("before both"));
        // Marking the edit as saved gives the project a recognisable note with nothing unsaved, so
        // neither of the two opens stops to ask a question.
        vm->currentProject()->document().markSaved();
        const QUrl older = projectFile(QStringLiteral("older.vlkcut"), QStringLiteral("older"));
        const QUrl newer = projectFile(QStringLiteral("newer.vlkcut"), QStringLiteral("newer"));
        // The older load cannot finish until it is let go, which happens after the newer one has
        // arrived or been cancelled. The order of the two endings is therefore fixed and not left
        // to timing.
        loads.held = {QStringLiteral("older")};
        if (c.then == Then::cancelNewer)
            loads.held.insert(QStringLiteral("newer"));

        vm->openProject(older);
        // The older open reads its file and loads while the newer comes.
        ASSERT_TRUE(waitUntil([&] { return loads.begun.contains(QStringLiteral("older")); }));
        vm->openProject(newer);
        if (c.then == Then::cancelNewer) {
            ASSERT_TRUE(waitUntil([&] { return loads.begun.contains(QStringLiteral("newer")); }));
            vm->progressVM()->cancel();
        } else {
            ASSERT_TRUE(waitUntil([&] { return vm->currentFileURL() == newer; }));
        }
        if (c.then == Then::editNewer)
            edit(*vm, QStringLiteral("newer, edited"));
        // The note is marked as failing before the hold is lifted below. The other way round would
        // also work only because no step runs in between, which is easily lost in a later change.
        if (c.then == Then::olderFails)
            loads.failing.insert(QStringLiteral("older"));
        loads.held.clear();
        // Time for a load still under way to take its steps and end.
        for (int round = 0; round < 10; ++round) {
            QThread::msleep(5);
            settle();
        }

        EXPECT_EQ(vm->currentProject()->document().note(), c.shown);
        // When the newer open is cancelled, the project from before both stays, and that one never
        // had a file. In the other cases the newer file is current.
        EXPECT_EQ(vm->currentFileURL(), c.then == Then::cancelNewer ? std::nullopt : std::optional<QUrl>(newer));
        EXPECT_EQ(vm->isModified(), c.then == Then::editNewer);
        EXPECT_FALSE(vm->savePromptVM()->isPresented());
        EXPECT_FALSE(vm->progressVM()->isPresented());
        EXPECT_FALSE(vm->alertVM()->isPresented());
        EXPECT_FALSE(vm->recentFiles().urls().contains(older));
        // Given up when the newer was asked for: the older's load went.
        EXPECT_FALSE(loads.ended.contains(QStringLiteral("older")));
    }
}

// The project was edited while a file loaded, after its question had been
// settled: the open asks again before it replaces the project.
TEST_F(ProjectControllerTest, AProjectEditedWhileAnOpenLoadsIsAskedAboutAgainBeforeItIsReplaced)
{
    struct Case
    {
        const char* name;
        VelkPromptResponse answer;
        bool opened;
        bool editSaved;
    };
    const Case cases[] = {
        {"cancel keeps the edit", VelkPromptResponse::cancel, false, false},
        {"no gives it up", VelkPromptResponse::no, true, false},
        {"yes saves it first", VelkPromptResponse::yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore().remove(recentKey);
        HeldLoads loads;
        auto vm = makeController();
        const QUrl current = fileURL(QStringLiteral("current.vlkcut"));
        edit(*vm, QStringLiteral("saved"));
        // Each case writes this file anew with the note "saved", so an edit stored by the last
        // case cannot be mistaken for one stored here.
        vm->saveTo(current);
        const QUrl next = projectFile(QStringLiteral("next.vlkcut"), QStringLiteral("next"));
        loads.held = {QStringLiteral("next")};

        // Nothing unsaved: the open begins without a question.
        vm->openProject(next);
        EXPECT_FALSE(vm->savePromptVM()->isPresented());
        ASSERT_TRUE(waitUntil([&] { return loads.begun.contains(QStringLiteral("next")); }));
        // The edit comes after the open has passed its first check for unsaved changes. Only a
        // second check at the end of the load can notice it.
        edit(*vm, QStringLiteral("edited while it loads"));
        loads.held.clear();

        // The question comes when the load is done, and by then the progress has gone. The loaded
        // project waits aside while the edited one remains current.
        ASSERT_TRUE(waitUntil([&] { return vm->savePromptVM()->isPresented(); }));
        EXPECT_EQ(vm->savePromptVM()->title(), QStringLiteral("Save changes?"));
        EXPECT_EQ(vm->currentFileURL(), current) << "replaced before the answer";
        EXPECT_FALSE(vm->progressVM()->isPresented());
        vm->savePromptVM()->respond(c.answer);
        settle();

        EXPECT_EQ(vm->currentFileURL(), c.opened ? next : current);
        EXPECT_EQ(vm->currentProject()->document().note(),
                  c.opened ? QStringLiteral("next") : QStringLiteral("edited while it loads"));
        // With "yes" the edit goes into the project's own file without a panel, before the next
        // project takes its place. With "no" and "cancel" the file still holds the earlier note.
        EXPECT_EQ(contents(current).contains("edited while it loads"), c.editSaved);
        EXPECT_FALSE(vm->savePromptVM()->isPresented());
    }
}

// The ways a replacement of the project is asked for, each a request of its
// own: New, a file opened (as the recent list and a hand-over do), the open
// panel, a guarded action (as a file opened in the cutter is), and the end of
// an open that loaded while the project was edited.
enum class Replacement { newProject, openFile, openPanel, guardedAction, endOfOpen };

// "No" covers what the user saw when the question showed: an edit that lands
// while it is on screen (a detection whose sheet was hidden adding segments)
// was never asked about, so the question comes again before anything is
// replaced.
TEST_F(ProjectControllerTest, AnEditMadeWhileTheQuestionShowsIsAskedAboutAgainBeforeNoReplacesIt)
{
    struct Case
    {
        const char* name;
        Replacement replacement;
    };
    const Case cases[] = {
        {"New", Replacement::newProject},
        {"a file opened", Replacement::openFile},
        {"the open panel", Replacement::openPanel},
        {"a guarded action", Replacement::guardedAction},
        {"the end of an open", Replacement::endOfOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore().remove(recentKey);
        HeldLoads loads;
        auto vm = makeController();
        const QUrl other = projectFile(QStringLiteral("other.vlkcut"), QStringLiteral("other"));
        bool acted = false;
        // The end of an open must start from a project without changes, or the question would come
        // before the load began. The other four ways need an unsaved edit for the question to
        // appear at all.
        if (c.replacement != Replacement::endOfOpen)
            edit(*vm, QStringLiteral("before the question"));
        switch (c.replacement) {
        case Replacement::newProject:
            vm->newProject();
            break;
        case Replacement::openFile:
            vm->openProject(other);
            break;
        case Replacement::openPanel:
            panels->script(other);
            vm->openProject();
            break;
        case Replacement::guardedAction:
            vm->guardUnsavedChanges([&] { acted = true; });
            break;
        // The file is held while the project is edited, so the question under test is the one
        // asked when the load ends.
        case Replacement::endOfOpen:
            loads.held = {QStringLiteral("other")};
            vm->openProject(other);
            ASSERT_TRUE(waitUntil([&] { return loads.begun.contains(QStringLiteral("other")); }));
            edit(*vm, QStringLiteral("while it loads"));
            loads.held.clear();
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return vm->savePromptVM()->isPresented(); }));
        const auto asked = vm->currentProject();

        edit(*vm, QStringLiteral("edited while asked"));
        // This "no" was given to a question that was asked before the latest edit. It must not
        // count for that edit, so nothing is replaced and a new question appears at once or within
        // the pass below.
        vm->savePromptVM()->respond(VelkPromptResponse::no);
        settle();
        ASSERT_TRUE(vm->savePromptVM()->isPresented()) << "the edit made while the question showed was thrown away";
        EXPECT_EQ(vm->currentProject(), asked);
        EXPECT_EQ(vm->currentProject()->document().note(), QStringLiteral("edited while asked"));
        EXPECT_FALSE(acted);

        // Nothing new since this one showed: "No" now gives the project up.
        vm->savePromptVM()->respond(VelkPromptResponse::no);
        // A replacement by a file still has to be read and loaded, so the event loop is turned
        // until it shows. New and the guarded action have their own signs; the remaining three
        // ways are recognised by the file becoming current.
        const bool replaced = waitUntil([&] {
            settle();
            switch (c.replacement) {
            case Replacement::newProject:
                return vm->currentProject() != asked;
            case Replacement::guardedAction:
                return acted;
            default:
                return vm->currentFileURL() == other;
            }
        });
        EXPECT_TRUE(replaced);
        EXPECT_FALSE(vm->savePromptVM()->isPresented());
    }
}

// Each request gives up every earlier one at once: the question on screen
// for an earlier one closes unanswered and the newest is asked instead, so
// one replacement never shows two questions, and the earlier request never
// comes to anything, whatever the newest is answered.
TEST_F(ProjectControllerTest, AGivenUpRequestsQuestionClosesUnansweredAndTheNewestIsAskedInstead)
{
    struct Case
    {
        const char* name;
        Replacement later;
        VelkPromptResponse answer;
    };
    const Case cases[] = {
        {"a later open, no", Replacement::openFile, VelkPromptResponse::no},
        {"a later open, cancel", Replacement::openFile, VelkPromptResponse::cancel},
        {"New, no", Replacement::newProject, VelkPromptResponse::no},
        {"New, cancel", Replacement::newProject, VelkPromptResponse::cancel},
        {"a guarded action, no", Replacement::guardedAction, VelkPromptResponse::no},
        {"a guarded action, cancel", Replacement::guardedAction, VelkPromptResponse::cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore().remove(recentKey);
        auto vm = makeController();
        const QUrl first = projectFile(QStringLiteral("first.vlkcut"), QStringLiteral("first"));
        const QUrl later = projectFile(QStringLiteral("later.vlkcut"), QStringLiteral("later"));
        edit(*vm, QStringLiteral("unsaved"));
        const auto before = vm->currentProject();
        // The unsaved edit makes this open stop at its question before any loading starts. The
        // question stays unanswered while the next request arrives.
        vm->openProject(first);
        ASSERT_TRUE(vm->savePromptVM()->isPresented());

        bool acted = false;
        switch (c.later) {
        case Replacement::openFile:
            vm->openProject(later);
            break;
        case Replacement::newProject:
            vm->newProject();
            break;
        default:
            vm->guardUnsavedChanges([&] { acted = true; });
            break;
        }
        settle();
        ASSERT_TRUE(vm->savePromptVM()->isPresented());
        // A count of zero shows that the older question was removed. If it had merely been queued
        // behind the newer one, it would come up after the answer and revive a request that was
        // given up.
        EXPECT_EQ(vm->savePromptVM()->waitingCount(), 0) << "the given-up question waits to be answered";
        EXPECT_EQ(vm->questions().waitingCount(), 0);

        vm->savePromptVM()->respond(c.answer);
        // Ten rounds of at least 5 ms each give the first file time to load and appear, had its
        // request survived, and give the later file time to open when the answer was "no".
        for (int round = 0; round < 10; ++round) {
            QThread::msleep(5);
            settle();
        }
        EXPECT_FALSE(vm->savePromptVM()->isPresented()) << "a second question for one replacement";
        EXPECT_NE(vm->currentFileURL(), first);
        EXPECT_FALSE(vm->recentFiles().urls().contains(first));
        // Only the newest request depends on the answer: "no" carries it out and "cancel" leaves
        // the edited project as it was. The first file is ruled out above for both answers.
        const bool replaced = c.answer == VelkPromptResponse::no;
        switch (c.later) {
        case Replacement::openFile:
            EXPECT_EQ(vm->currentFileURL() == later, replaced);
            break;
        case Replacement::newProject:
            EXPECT_EQ(vm->currentProject() != before, replaced);
            break;
        default:
            EXPECT_EQ(acted, replaced);
            break;
        }
        if (!replaced) {
            EXPECT_EQ(vm->currentProject(), before);
            EXPECT_TRUE(vm->isModified());
        }
    }
}

// A request made while a file loads, whatever it is (a file opened in the
// cutter comes as a guarded action), gives the load up at once: the file
// never replaces what the request brought, however late it ends.
TEST_F(ProjectControllerTest, ALaterRequestOfAnyKindGivesUpTheOpenUnderWay)
{
    HeldLoads loads;
    auto vm = makeController();
    const QUrl slow = projectFile(QStringLiteral("slow.vlkcut"), QStringLiteral("slow"));
    loads.held = {QStringLiteral("slow")};
    vm->openProject(slow);
    ASSERT_TRUE(waitUntil([&] { return loads.begun.contains(QStringLiteral("slow")); }));

    bool acted = false;
    // Nothing is unsaved, so the action runs within this call and no question appears. The load
    // has to be given up all the same, as the request alone decides that, not a question or its
    // answer.
    vm->guardUnsavedChanges([&] { acted = true; });
    EXPECT_TRUE(acted);
    EXPECT_FALSE(vm->progressVM()->isPresented());
    // The hold is lifted only after the load was given up. A load that was still alive would now
    // run to its end in the rounds below and put its file in place.
    loads.held.clear();
    for (int round = 0; round < 10; ++round) {
        QThread::msleep(5);
        settle();
    }
    EXPECT_NE(vm->currentFileURL(), slow);
    EXPECT_FALSE(loads.ended.contains(QStringLiteral("slow")));
    EXPECT_FALSE(vm->savePromptVM()->isPresented());
}

// The load goes with the controller: its document is destroyed, and nothing
// of the load runs or reports afterwards.
TEST_F(ProjectControllerTest, AControllerGoingAwayTakesItsLoadWithIt)
{
    int steps = 0;
    // This load never ends by itself and ignores what the progress call returns, so neither
    // completion nor a request to stop can end it. If the counter stands still, that is because
    // the load itself is gone.
    NoteDocument::setLoadStep([&](const Loadable::Progress& progress) {
        ++steps;
        progress(0.1f);
        return false;
    });
    auto vm = makeController();
    vm->openProject(projectFile(QStringLiteral("abandoned.vlkcut"), QStringLiteral("x")));
    ASSERT_TRUE(waitUntil([&] { return vm->progressVM()->value() > 0; }));
    vm.reset();
    // The count is taken right after the controller is destroyed. The passes of the event loop and
    // the sleep that follow would raise it if a step were still scheduled.
    const int stepsWhenGone = steps;
    settle();
    QThread::msleep(20);
    settle();
    EXPECT_EQ(steps, stepsWhenGone) << "the load went on without its controller";
}

// Where a read waits, as on a network mount that has stopped answering: the
// first read to come holds there until the test lets it go; later ones pass.
class HeldRead
{
public:
    // What the documents' decoding does meanwhile.
    NoteDocument::DecodeStep step()
    {
        // The function holds the shared state and not this object, so a read that is still waiting
        // can use the mutex and the condition after the HeldRead has been destroyed.
        return [held = state_] {
            std::unique_lock lock(held->mutex);
            // The first read raises the count to 1 and goes on to wait. The second raises it to 2
            // and returns, so a later open is not slowed by the hold itself.
            if (++held->arrived > 1)
                return;
            held->changed.notify_all();
            // The condition is checked before waiting and after each wake-up. A release that came
            // first is therefore not missed, and a wake-up without a cause does not let the read
            // through.
            held->changed.wait(lock, [&] { return held->released; });
        };
    }
    // Takes the lock because the count is changed on the reading thread while the test polls from
    // its own. Once released it stays false for good, as the released flag is never lowered.
    bool isHolding() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->arrived > 0 && !state_->released;
    }
    void release()
    {
        const std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;
        bool released = false;
    };
    // Shared with the reading thread, which may wait past the test.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A read that does not come back holds up no later open, however long it
// hangs, and what it brings when it does come back is dropped once the user
// cancelled it.
TEST_F(ProjectControllerTest, AReadThatHangsHoldsUpNoLaterOpenAndComesToNothingOnceCancelled)
{
    HeldRead held;
    NoteDocument::setDecodeStep(held.step());
    auto vm = makeController();
    const QUrl hanging = projectFile(QStringLiteral("hanging.vlkcut"), QStringLiteral("hanging"));
    const QUrl good = projectFile(QStringLiteral("good.vlkcut"), QStringLiteral("good"));

    vm->openProject(hanging);
    // The hanging read must arrive first, because the hold catches the first read whichever file
    // it belongs to. Opening the good file earlier could catch that one instead.
    ASSERT_TRUE(waitUntil([&] { return held.isHolding(); }));
    vm->progressVM()->cancel();
    vm->openProject(good);
    // The result is kept and checked only after the release. An ASSERT at this point would leave
    // the test with a thread still waiting inside the read.
    const bool opened = waitUntil([&] { return vm->currentFileURL() == good; });

    held.release();
    // Once no read is under way, the late one has come back and its result had the chance to do
    // harm. The decode step can then be taken away without a read still passing through it.
    EXPECT_TRUE(waitUntil([] { return ProjectReading::readsUnderWay() == 0; }));
    NoteDocument::setDecodeStep({});
    settle();
    ASSERT_TRUE(opened) << "the open waited for the read before it";
    EXPECT_EQ(vm->currentFileURL(), good);
    EXPECT_EQ(vm->currentProject()->document().note(), QStringLiteral("good"));
    EXPECT_EQ(vm->recentFiles().urls(), QList<QUrl>{good});
    EXPECT_FALSE(vm->alertVM()->isPresented());
    EXPECT_FALSE(vm->progressVM()->isPresented());
}

TEST_F(ProjectControllerTest, AFailedSaveKeepsTheOldFileByteForByte)
{
    enum class Fault { notFiniteNumber, readOnlyFolder };
    struct Case { const char* name; Fault fault; };
    const Case cases[] = {
        {"a level that is not a number", Fault::notFiniteNumber},
        {"a folder that cannot be written", Fault::readOnlyFolder},
    };
    for (const Case& c : cases) {
        settingsStore().remove(recentKey);
        // The case takes away write permission from this folder, so it has one of its own and
        // leaves the fixture's folder alone.
        QTemporaryDir place;
        ASSERT_TRUE(place.isValid());
        const QUrl url = QUrl::fromLocalFile(place.filePath(QStringLiteral("kept.vlkcut")));
        auto vm = makeController();
        edit(*vm, QStringLiteral("good state"));
        vm->saveTo(url);
        const QByteArray good = contents(url);
        const QList<QUrl> recents = vm->recentFiles().urls();

        edit(*vm, QStringLiteral("newer state"));
        // JSON has no form for NaN, so the document cannot be written out. The edit before it
        // makes sure there is something newer that the failed save could have damaged the file
        // with.
        if (c.fault == Fault::notFiniteNumber)
            vm->currentProject()->document().setLevel(std::numeric_limits<double>::quiet_NaN());
        if (c.fault == Fault::readOnlyFolder) {
            // The existing file keeps its own permissions; what is forbidden is creating, renaming
            // or removing entries in the folder. The case thus expects a save that needs a new
            // file beside the old one and does not write over the old one in place.
            QFile::setPermissions(place.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QFile probe(place.filePath(QStringLiteral("probe")));
            if (probe.open(QIODevice::WriteOnly)) { // a superuser writes anyway
                probe.remove();
                // The permissions are put back before the case is skipped, as they are at the end
                // of a full run.
                QFile::setPermissions(place.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                continue;
            }
        }

        vm->save();

        EXPECT_TRUE(vm->alertVM()->isPresented()) << c.name;
        EXPECT_EQ(vm->alertVM()->title(), QStringLiteral("Failed to save")) << c.name;
        EXPECT_FALSE(vm->alertVM()->message().isEmpty()) << c.name;
        EXPECT_EQ(contents(url), good) << c.name;
        // The listing shows that the failed save left no partly written or temporary file beside
        // the old one.
        EXPECT_EQ(QDir(place.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.vlkcut")}) << c.name;
        EXPECT_TRUE(vm->isModified()) << c.name;
        EXPECT_FALSE(vm->saveCommand()->isDisabled()) << c.name;
        EXPECT_EQ(vm->currentFileURL(), url) << c.name;
        EXPECT_EQ(vm->recentFiles().urls(), recents) << c.name;
        // The temporary folder can remove its contents only with write permission, so it is
        // restored before the folder object is destroyed.
        QFile::setPermissions(place.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(ProjectControllerTest, ANumberJsonCannotCarryIsRefusedBeforeAnyFileIsMade)
{
    auto vm = makeController();
    edit(*vm, QStringLiteral("loud"));
    vm->currentProject()->document().setLevel(std::numeric_limits<double>::infinity());
    const QUrl target = fileURL(QStringLiteral("never.vlkcut"));
    panels->script(target);
    // The project is untitled, so this save asks for a place and gets the scripted one, and still
    // no file may appear there: the number is refused before the target is touched.
    vm->save();
    EXPECT_FALSE(QFile::exists(target.toLocalFile()));
    EXPECT_TRUE(vm->alertVM()->message().contains(QStringLiteral("not finite")));
    EXPECT_EQ(vm->currentFileURL(), std::nullopt);
    // saveTo reports the same failure to its caller as an exception, whereas save turns it into an
    // alert. Code that calls saveTo directly has to catch it.
    EXPECT_THROW(vm->saveTo(target), PlatformError);
}

TEST_F(ProjectControllerTest, RecentProjectsKeepTheNineNewestAndClearEmptiesThem)
{
    auto vm = makeController();
    edit(*vm, QStringLiteral("many"));
    QStringList expected;
    // Ten saves go to ten files, and each new name is put in front. The list holds nine, so "take
    // 0" falls out and "take 9" to "take 1" remain, in that order.
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("take %1").arg(i);
        vm->saveTo(fileURL(name + QStringLiteral(".vlkcut")));
        expected.prepend(name);
    }
    expected.removeLast(); // the oldest went
    settle();
    EXPECT_EQ(vm->recentFiles().urls().size(), 9);
    EXPECT_EQ(names(vm->recentCommands()), expected);
    // The ids count positions and not files: openRecent_0 is whichever project was used last, and
    // the same file gets another id as newer ones push it down.
    QStringList expectedIds;
    for (int i = 0; i < 9; ++i)
        expectedIds << QStringLiteral("openRecent_%1").arg(i);
    EXPECT_EQ(ids(vm->recentCommands()), expectedIds);
    EXPECT_FALSE(vm->clearRecentCommand()->isDisabled());

    vm->clearRecentCommand()->execute();
    // Clearing empties the stored list; the old commands go and the Clear command's state is
    // checked after the event loop has turned.
    settle();
    EXPECT_TRUE(vm->recentFiles().isEmpty());
    EXPECT_TRUE(vm->recentCommands().isEmpty());
    EXPECT_TRUE(vm->clearRecentCommand()->isDisabled());
}

TEST_F(ProjectControllerTest, RecentCommandsAreBuiltFromTheStoredListAfterStart)
{
    {
        // The first controller is destroyed at the end of this block, so the stored settings are
        // the only way the entry can reach the second one.
        auto first = makeController();
        first->recentFiles().add(projectFile(QStringLiteral("stored.vlkcut"), QStringLiteral("s")));
    }
    auto vm = makeController();
    EXPECT_TRUE(vm->recentCommands().isEmpty()); // on the next pass of the event loop
    settle();
    EXPECT_EQ(names(vm->recentCommands()), QStringList{QStringLiteral("stored")});
    EXPECT_FALSE(vm->clearRecentCommand()->isDisabled());
}

} // namespace
