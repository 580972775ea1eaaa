/*
 * Tests how a request to close the window turns into a yes or no. decide() hands the running
 * exports, the project controller and a scripted prompter to decideClose(), whose callback leaves
 * the result in the fixture, so exports, edits and answers have to be set up before it is called.
 * Running exports are asked about before unsaved changes, and choosing to keep exporting ends the
 * decision there. The last three tests leave decideClose() out and drive MessageBoxClosePrompter
 * with real message boxes, pressing keys and buttons and reading back the index of the answer.
 */
#include "app/support/ShellTestBench.h"

#include "app/CloseDecision.h"
#include "app/ClosePrompter.h"
#include "app/CloseQuestion.h"
#include "converter/ConvertingItem.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterExportRuns.h"
#include "support/TestEnvironment.h"
#include "support/uikit/ButtonLayoutStyle.h"
#include "support/uikit/ShownText.h"
#include "uikit/VelkAlertVM.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <list>
#include <optional>

namespace {

// Shared by two tests, which hold the cutter's exports and the converter's to the same wording.
const QString exportsQuestion = QStringLiteral("Export tasks are still running");

class CloseDecisionTest : public ShellTestBench
{
protected:
    // Starts the decision; what it decided, when it has, is in `decided`.
    void decide()
    {
        // Cleared on each call, so that a case in a loop cannot pass on the result of the case
        // before it.
        decided.reset();
        decisions = 0;
        // Without an app all three sources are null, which is how the test with no converter or
        // controller reaches decideClose().
        const UserExports exports{app ? app->convertingVM() : nullptr, app ? app->cutterExportRuns() : nullptr};
        // The callback may run before decideClose() returns, as with scripted answers, or long
        // after it, as when an answer is held back. It writes to the fixture, not to locals of
        // this method, because decide() may have returned by then.
        decideClose(prompter, exports, app ? app->cutterProjectVM() : nullptr,
                    [this](bool mayClose, const QuestionQueue::Turn&) {
                        decided = mayClose;
                        ++decisions;
                    });
    }

    // Empty until the callback has run. An empty optional equals neither true nor false, so
    // comparing it with an expected false still fails when no decision was made.
    std::optional<bool> decided;
    // Counts the callbacks, since `decided` alone would not show that the same answer was given
    // twice.
    int decisions = 0;
};

TEST_F(CloseDecisionTest, AsksAboutRunningExportsThenUnsavedChangesAndActsOnEachAnswer)
{
    // How a save would go in the case: not needed, into a file that can be written, through a
    // panel the user cancels, or into a folder the test does not make.
    enum class Save { none, toFile, untitledPanelCancelled, failing };
    struct Case
    {
        const char* name;
        bool busy;
        bool modified;
        Save save;
        // Button titles, one for each question in the order they are asked.
        QStringList answers;
        int questions;
        bool closes;
        // Whether the conversion is stopped, which is separate from closing: in "stop then cancel"
        // the exports are stopped and the window still stays open.
        bool stopped;
        // Stays true after "Don't Save" too: the edits are left unsaved, not marked as saved.
        bool modifiedAfter;
    };
    const QList<Case> cases{
        {"idle and saved", false, false, Save::none, {}, 0, true, false, false},
        {"busy, keep exporting", true, false, Save::none, {"Keep Exporting"}, 1, false, false, false},
        {"busy, question dismissed", true, false, Save::none, {""}, 1, false, false, false},
        {"busy, stop and close", true, false, Save::none, {"Stop & Close"}, 1, true, true, false},
        {"modified, don't save", false, true, Save::toFile, {"Don't Save"}, 1, true, false, true},
        {"modified, cancel", false, true, Save::toFile, {"Cancel"}, 1, false, false, true},
        {"modified, save", false, true, Save::toFile, {"Save"}, 1, true, false, false},
        {"modified untitled, save panel cancelled", false, true, Save::untitledPanelCancelled, {"Save"}, 1, false,
         false, true},
        {"modified, save fails", false, true, Save::failing, {"Save"}, 1, false, false, true},
        {"busy and modified, stop then cancel", true, true, Save::toFile, {"Stop & Close", "Cancel"}, 2, false, true,
         true},
        {"busy and modified, stop then don't save", true, true, Save::toFile, {"Stop & Close", "Don't Save"}, 2, true,
         true, true},
        {"busy and modified, keep exporting", true, true, Save::toFile, {"Keep Exporting"}, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        makeApp();
        prompter.answers = c.answers;
        if (c.busy)
            startConversion();
        switch (c.save) {
        case Save::none:
        case Save::untitledPanelCancelled:
            break;
        case Save::toFile:
            projects().setCurrentFileURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Cut.vlkcut"))));
            break;
        case Save::failing:
            // The test creates no folder "gone", so writing the project there fails and the window
            // has to stay open.
            projects().setCurrentFileURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone/Cut.vlkcut"))));
            break;
        }
        // Scripted before decide(), because the panel is answered while the decision is running.
        // With no current file URL, "Save" has to ask for a place first, and nullopt is the
        // cancelled panel.
        if (c.save == Save::untitledPanelCancelled)
            panels->script(std::nullopt);
        if (c.modified)
            openItem();
        // Set after openItem(), so that the flag is the case's own whatever opening the item did
        // to it.
        job().setModified(c.modified);

        decide();

        EXPECT_EQ(decided, c.closes);
        EXPECT_EQ(decisions, 1);
        // Together with the next check this catches a question too many and one too few: "busy and
        // modified, keep exporting" must stop after one question, although there are changes to
        // save.
        EXPECT_EQ(prompter.asked.size(), c.questions);
        EXPECT_TRUE(prompter.answers.isEmpty());
        // Exports may be running afterwards only if they were started and not stopped. With busy
        // true and stopped false the right side is false, so the conversion must still be active.
        EXPECT_EQ(!app->convertingVM()->hasActiveExports(), !c.busy || c.stopped);
        EXPECT_EQ(job().isModified(), c.modifiedAfter);
        // A failed save has to tell the user why the window did not close.
        if (c.save == Save::failing) {
            EXPECT_TRUE(projects().alertVM()->isPresented());
        }
        if (c.name == QStringLiteral("modified, save")) {
            EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Cut.vlkcut"))));
        }
    }
}

// The exports the user started in the cutter are asked about as the
// converter's are: "Stop & Close" stops them, and the half-written file goes.
TEST_F(CloseDecisionTest, TheCuttersExportsAreAskedAboutAndStoppedAsConversionsAre)
{
    struct Case
    {
        const char* name;
        bool conversion;
        QString answer;
        bool closes;
    };
    const QList<Case> cases{
        {"a cutter export, keep exporting", false, "Keep Exporting", false},
        {"a cutter export, stop and close", false, "Stop & Close", true},
        {"a cutter export and a conversion, stop and close", true, "Stop & Close", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        makeApp();
        if (c.conversion)
            startConversion();
        openItem();
        // The case's name serves as the folder exported into, which keeps the files of one case
        // out of another's listing.
        const QString out = folder.filePath(QString::fromUtf8(c.name));
        startCutterExport(out);
        ASSERT_EQ(cutterExports().activeCount(), 1);
        prompter.answers = {c.answer};

        decide();

        EXPECT_EQ(decided, c.closes);
        // One question covers both kinds of export: the case with a conversion and a cutter export
        // is still asked once.
        ASSERT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(prompter.asked[0].message, exportsQuestion);
        // activeCount() drops as soon as the export is told to stop, while liveCount() follows
        // only when the run has ended, hence the wait further down.
        EXPECT_EQ(cutterExports().activeCount(), c.closes ? 0 : 1);
        // False in all three cases: either no conversion was started, or the answer stopped it.
        EXPECT_EQ(app->convertingVM()->hasActiveExports(), false);
        if (c.closes) {
            // The stop is seen at the run's next tick; its claimed file goes.
            EXPECT_TRUE(halyard::test::waitUntil([&] { return cutterExports().liveCount() == 0; }));
            EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());
        } else {
            EXPECT_EQ(cutterExports().liveCount(), 1);
        }
    }
}

TEST_F(CloseDecisionTest, TheQuestionsSayExactlyThis)
{
    makeApp();
    startConversion();
    projects().setCurrentFileURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Night Take.vlkcut"))));
    openItem();
    job().setModified(true);
    // "Stop & Close" is needed to get to the second question; "Cancel" then ends the decision
    // without saving.
    prompter.answers = {"Stop & Close", "Cancel"};

    decide();

    ASSERT_EQ(prompter.asked.size(), 2);
    const CloseQuestion& exports = prompter.asked[0];
    EXPECT_EQ(exports.message, exportsQuestion);
    EXPECT_EQ(exports.informativeText,
              QStringLiteral("Closing the window will stop all ongoing exports. Do you want to proceed?"));
    // The order counts, not just the titles: prompters answer with an index into this list, and
    // the first entry is the message box's default button.
    EXPECT_EQ(exports.buttons, (QStringList{"Stop & Close", "Keep Exporting"}));
    const CloseQuestion& save = prompter.asked[1];
    EXPECT_EQ(save.message, QStringLiteral("Do you want to save changes to \"Night Take\"?"));
    EXPECT_EQ(save.informativeText, QStringLiteral("Your changes will be lost if you don't save."));
    EXPECT_EQ(save.buttons, (QStringList{"Save", "Cancel", "Don't Save"}));
}

TEST_F(CloseDecisionTest, WithoutConverterOrControllerNothingIsAsked)
{
    decide();
    EXPECT_EQ(decided, true);
    EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(CloseDecisionTest, TheDecisionWaitsForTheAnswersWithoutHoldingTheEventLoop)
{
    enum class Later { question, panelChoosesFile, panelCancelled, controllerGoesWithPanelOpen };
    struct Case
    {
        const char* name;
        Later later;
        bool closes;
    };
    const QList<Case> cases{
        {"the question is answered later", Later::question, true},
        {"the save panel chooses a file later", Later::panelChoosesFile, true},
        {"the save panel is cancelled later", Later::panelCancelled, false},
        {"the controller goes while its save panel is open", Later::controllerGoesWithPanelOpen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        makeApp();
        openItem();
        job().setModified(true);
        // The enum's number makes a separate file for each case, from "Later 0.vlkcut" to "Later
        // 3.vlkcut", so the check for the saved file cannot be met by an earlier case.
        const QUrl target = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Later %1.vlkcut").arg(int(c.later))));
        // With a file URL set, saving needs no panel, so the question is the only thing left open.
        // The other cases answer "Save" at once and have no URL, which leaves the save panel open
        // instead.
        if (c.later == Later::question) {
            projects().setCurrentFileURL(target);
            prompter.holding = true;
        } else {
            prompter.answers = {"Save"};
        }

        decide();

        // Returned with the question or the panel still open; the event loop
        // runs on meanwhile.
        EXPECT_EQ(decisions, 0);
        // Running the event loop must not bring about a decision by itself, so the count is read
        // again afterwards.
        EXPECT_TRUE(timersKeepFiring());
        EXPECT_EQ(decisions, 0);
        EXPECT_TRUE(job().isModified());

        switch (c.later) {
        case Later::question:
            EXPECT_TRUE(prompter.answerHeld("Save"));
            break;
        case Later::panelChoosesFile:
            EXPECT_TRUE(panels->answerNext(target));
            break;
        case Later::panelCancelled:
            EXPECT_TRUE(panels->answerNext(std::nullopt));
            break;
        case Later::controllerGoesWithPanelOpen:
            // Destroying the app with its panel open has to settle the decision as "do not close";
            // otherwise the caller would wait forever. From here on job() and projects() must not
            // be used in this case.
            app.reset();
            // The panel's late answer reaches nobody.
            EXPECT_TRUE(panels->answerNext(target));
            break;
        }

        EXPECT_EQ(decisions, 1);
        EXPECT_EQ(decided, c.closes);
        // A file is there exactly when the window may close. In the last case the panel is still
        // given a target, yet nothing may be written to it.
        EXPECT_EQ(QFile::exists(target.toLocalFile()), c.closes);
        EXPECT_EQ(prompter.asked.size(), 1);
    }
}

TEST_F(CloseDecisionTest, MessageBoxesDefaultToTheFirstButtonAndTakeEscapeAsTheSafeAnswer)
{
    QWidget parent;
    parent.show();
    MessageBoxClosePrompter boxes(&parent);
    struct Case
    {
        const char* name;
        CloseQuestion question;
        // Pressed on the box: a button title, or empty for Escape, "Return" for the default.
        QString press;
        // An index into the question's buttons. For unsaved changes 0 is "Save", 1 "Cancel" and 2
        // "Don't Save", so Escape gives 1.
        int answer;
    };
    const QList<Case> cases{
        {"exports, escape", CloseQuestion::runningExports(), {}, 1},
        {"exports, return", CloseQuestion::runningExports(), "Return", 0},
        // Shown as written, not with "&" taken as a mnemonic.
        {"exports, stop & close", CloseQuestion::runningExports(), "Stop & Close", 0},
        {"save, escape", CloseQuestion::unsavedChanges("Untitled"), {}, 1},
        {"save, don't save", CloseQuestion::unsavedChanges("Untitled"), "Don't Save", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> answers;
        boxes.ask(c.question, [&](int answer) { answers << answer; });

        // ask() has returned with the box open over the window.
        QMessageBox* box = parent.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        // Keys and clicks are sent only once the box is on screen.
        ASSERT_TRUE(halyard::test::waitUntil([&] { return box->isVisible(); }));
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), c.question.message);
        EXPECT_EQ(box->windowTitle(), c.question.title) << "titled with what it asks about";
        EXPECT_FALSE(c.question.title.isEmpty());
        EXPECT_TRUE(answers.isEmpty());
        if (c.press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (c.press == QStringLiteral("Return")) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            for (QAbstractButton* button : box->buttons()) {
                // Compared as shown, since the raw text carries mnemonic marks: "&Stop && Close"
                // reads "Stop & Close".
                if (shownText(button->text()) == c.press)
                    button->click();
            }
        }
        // Comparing the whole list also catches a box that answers twice, or not at all.
        EXPECT_EQ(answers, QList<int>{c.answer});
        // The box goes once answered.
        EXPECT_TRUE(halyard::test::waitUntil([&] { return parent.findChild<QMessageBox*>() == nullptr; }));
    }
}

TEST_F(CloseDecisionTest, MessageBoxesPlaceTheAnswersByTheirRolesInTheDesktopsOrderWithMnemonics)
{
    // Outlive the boxes that use them.
    std::list<ButtonLayoutStyle> desktops;
    // Declared after the styles and so destroyed before them, taking along any box that still uses
    // one.
    QWidget parent;
    parent.show();
    MessageBoxClosePrompter boxes(&parent);
    struct Case
    {
        const char* name;
        CloseQuestion question;
        QDialogButtonBox::ButtonLayout layout;
        // Left to right, as shown.
        QStringList order;
    };
    const CloseQuestion save = CloseQuestion::unsavedChanges("Untitled");
    const CloseQuestion exports = CloseQuestion::runningExports();
    const QList<Case> cases{
        {"save, GNOME", save, QDialogButtonBox::GnomeLayout, {"Don't Save", "Cancel", "Save"}},
        {"save, KDE", save, QDialogButtonBox::KdeLayout, {"Save", "Don't Save", "Cancel"}},
        {"save, Windows", save, QDialogButtonBox::WinLayout, {"Save", "Don't Save", "Cancel"}},
        {"exports, GNOME", exports, QDialogButtonBox::GnomeLayout, {"Keep Exporting", "Stop & Close"}},
        {"exports, KDE", exports, QDialogButtonBox::KdeLayout, {"Stop & Close", "Keep Exporting"}},
    };
    // The roles decide the places: GNOME's layout puts the accepting button last, KDE's and
    // Windows' put it first.
    const QHash<QString, QMessageBox::ButtonRole> roles{
        {"Save", QMessageBox::AcceptRole},         {"Cancel", QMessageBox::RejectRole},
        {"Don't Save", QMessageBox::DestructiveRole}, {"Stop & Close", QMessageBox::AcceptRole},
        {"Keep Exporting", QMessageBox::RejectRole},
    };
    // A single "&" marks the letter after it and "&&" shows one ampersand. "Don't Save" marks its
    // n because "Save" has the S in the same box.
    const QHash<QString, QString> labels{
        {"Save", "&Save"},
        {"Cancel", "&Cancel"},
        {"Don't Save", "Do&n't Save"},
        {"Stop & Close", "&Stop && Close"},
        {"Keep Exporting", "&Keep Exporting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> answers;
        boxes.ask(c.question, [&](int answer) { answers << answer; });
        QMessageBox* box = parent.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        auto* buttonBox = box->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttonBox, nullptr);
        // setStyle() does not take ownership, and std::list never moves its elements as it grows,
        // so the pointers given to earlier boxes stay valid.
        buttonBox->setStyle(&desktops.emplace_back(c.layout));
        box->adjustSize();
        ASSERT_TRUE(halyard::test::waitUntil([&] { return box->isVisible(); }));

        QList<QAbstractButton*> shown = box->buttons();
        // buttons() promises no screen order, so the order is taken from where the layout put each
        // button.
        std::sort(shown.begin(), shown.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        QStringList order;
        for (QAbstractButton* button : shown) {
            const QString text = shownText(button->text());
            order << text;
            EXPECT_EQ(box->buttonRole(button), roles.value(text)) << text.toStdString();
            EXPECT_EQ(button->text(), labels.value(text)) << "the same text, its mnemonic marked";
        }
        EXPECT_EQ(order, c.order);
        // Place and default are independent: on GNOME "Save" stands rightmost and is still what
        // Return presses.
        EXPECT_EQ(shownText(box->defaultButton()->text()), c.question.buttons.first()) << "the default stays";

        // Alt and the marked letter press the button.
        for (QAbstractButton* button : shown)
            EXPECT_EQ(button->shortcut(), QKeySequence::mnemonic(button->text())) << button->text().toStdString();
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(answers, QList<int>{c.question.escapeButton});
        EXPECT_TRUE(halyard::test::waitUntil([&] { return parent.findChild<QMessageBox*>() == nullptr; }));
    }
}

TEST_F(CloseDecisionTest, AMessageBoxGoneWithItsWindowAnswersNothing)
{
    auto parent = std::make_unique<QWidget>();
    parent->show();
    MessageBoxClosePrompter boxes(parent.get());
    int answers = 0;
    boxes.ask(CloseQuestion::unsavedChanges("Untitled"), [&](int) { ++answers; });
    ASSERT_NE(parent->findChild<QMessageBox*>(), nullptr);

    // Deletes the box as the window's child while the prompter lives on. settle() then gives a
    // late answer the chance to arrive before the count is read.
    parent.reset();
    settle();

    EXPECT_EQ(answers, 0);
}

} // namespace
