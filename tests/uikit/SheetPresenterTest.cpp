/*
 * Runs sheets as real dialogs over a host window. In most tests a view model raises its presented
 * flag, a presenter attached to the host opens a dialog for it, and simulated clicks and keys then
 * travel back through the dialog to the view model and its callback. The tests compare three
 * things that must agree: the flag, the dialog's visibility and the answers received. A closed
 * dialog is hidden at once but destroyed later through the event loop, so tests that care about
 * its end have to run the deferred deletions themselves.
 */
#include "uikit/VelkAlertModifier.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkAlertView.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkProgressModifier.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkProgressView.h"
#include "uikit/VelkPromptModifier.h"
#include "uikit/VelkPromptVM.h"
#include "uikit/VelkPromptView.h"
#include "support/uikit/ButtonLayoutStyle.h"
#include "support/uikit/ShownText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Visible buttons of a sheet, left to right.
QStringList visibleButtonTitles(QWidget* sheet)
{
    // findChildren searches at any depth and returns the order of the object tree, not of the
    // screen, hence the sort by x. Since x is relative to the parent widget, the result is
    // meaningful only for buttons that share one parent. The sheet must be on screen first,
    // because children of a hidden window are not visible and the list would be empty.
    QList<QPushButton*> buttons;
    for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
        if (button->isVisible())
            buttons << button;
    }
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList titles;
    for (QPushButton* button : buttons)
        titles << shownText(button->text());
    return titles;
}

// Lets deleteLater() of closed sheets run.
void letClosedSheetsGo()
{
    // processEvents alone leaves deferred deletions pending when no event loop is running, so they
    // are sent explicitly. The second call then handles whatever else is still queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Gives each test a fresh, visible host window. The host is a fixture member, so it outlives the
// view models that a test declares in its own body unless the test resets it.
class SheetPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        host->show();
    }

    std::unique_ptr<QWidget> host;
};

TEST_F(SheetPresenterTest, AlertOpensWindowModalShowsDataAsPlainTextAndClosesWithOk)
{
    VelkAlertVM vm;
    auto* presenter = new VelkAlertModifier(host.get(), &vm);
    EXPECT_EQ(presenter->sheet(), nullptr);

    vm.show(QStringLiteral("Failed to open"), QStringLiteral("<b>a&b.mp3</b>"));
    // A QPointer turns null when the dialog is destroyed, which lets the end of the test tell a
    // hidden sheet from a deleted one.
    QPointer<VelkSheetDialog> sheet = presenter->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), host.get());
    auto* message = sheet->findChild<QLabel*>(QStringLiteral("alertMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), QStringLiteral("<b>a&b.mp3</b>"));

    // A second show while the sheet is up changes the texts in place.
    vm.show(QStringLiteral("Failed to save"), QStringLiteral("disk full"));
    // Same dialog as before: new texts must not close and reopen a sheet that the user is already
    // looking at.
    EXPECT_EQ(presenter->sheet(), sheet.data());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("alertTitle"))->text(), QStringLiteral("Failed to save"));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Failed to save"));

    auto* ok = sheet->findChild<QPushButton*>(QStringLiteral("okButton"));
    EXPECT_TRUE(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(vm.isPresented());
    EXPECT_FALSE(sheet->isVisible());
    // Until this point the dialog is only hidden, so the null check after it would fail without
    // this call.
    letClosedSheetsGo();
    EXPECT_TRUE(sheet.isNull()); // each presentation gets a fresh dialog
}

TEST_F(SheetPresenterTest, EscapeAndTheCloseButtonDoWhatEachSheetSays)
{
    enum class Kind { alert, promptWithoutCancel, promptWithCancel, progress };
    struct Case { Kind kind; bool viaEscape; bool closes; const char* name; };
    // A sheet closes by Escape or the close button only where that has a clear meaning. An alert
    // is simply dismissed and a prompt that allows cancel answers cancel. A prompt without cancel
    // must stay up until it is answered, and progress stays up without running its cancel action.
    const Case cases[] = {
        {Kind::alert, true, true, "alert, Escape"},
        {Kind::alert, false, true, "alert, close button"},
        {Kind::promptWithoutCancel, true, false, "prompt without cancel, Escape"},
        {Kind::promptWithoutCancel, false, false, "prompt without cancel, close button"},
        {Kind::promptWithCancel, true, true, "prompt with cancel, Escape"},
        {Kind::promptWithCancel, false, true, "prompt with cancel, close button"},
        {Kind::progress, true, false, "progress, Escape"},
        {Kind::progress, false, false, "progress, close button"},
    };
    for (const Case& c : cases) {
        VelkAlertVM alert;
        VelkPromptVM prompt;
        VelkProgressVM progress;
        QList<VelkPromptResponse> answers;
        int cancels = 0;
        VelkSheetPresenter* presenter = nullptr;
        // Each kind has its own view model, so the case stores how to ask the right one and the
        // checks below can be the same for all kinds. The lambdas refer to locals of this loop
        // pass and must not be kept beyond it.
        std::function<bool()> presented;
        switch (c.kind) {
        case Kind::alert:
            presenter = new VelkAlertModifier(host.get(), &alert);
            alert.show(QStringLiteral("Title"), QStringLiteral("Message"));
            presented = [&] { return alert.isPresented(); };
            break;
        case Kind::promptWithoutCancel:
        case Kind::promptWithCancel:
            presenter = new VelkPromptModifier(host.get(), &prompt);
            prompt.show(QStringLiteral("Save changes?"), QString(), c.kind == Kind::promptWithCancel,
                        [&](VelkPromptResponse response) { answers << response; });
            presented = [&] { return prompt.isPresented(); };
            break;
        case Kind::progress:
            presenter = new VelkProgressModifier(host.get(), &progress);
            progress.show([&] { ++cancels; });
            presented = [&] { return progress.isPresented(); };
            break;
        }
        QPointer<VelkSheetDialog> sheet = presenter->sheet();
        ASSERT_TRUE(sheet) << c.name;
        if (c.viaEscape)
            QTest::keyClick(sheet.data(), Qt::Key_Escape);
        else
            sheet->close();

        EXPECT_EQ(!presented(), c.closes) << c.name;
        EXPECT_EQ(sheet->isVisible(), !c.closes) << c.name;
        if (c.kind == Kind::promptWithCancel)
            EXPECT_EQ(answers, QList<VelkPromptResponse>({VelkPromptResponse::cancel})) << c.name;
        else
            EXPECT_TRUE(answers.isEmpty()) << c.name;
        EXPECT_EQ(cancels, 0) << c.name;
        // The host survives from case to case but the view models end with this loop pass.
        // Deleting the presenter here removes it while the view model it watches still exists,
        // including in the cases where the sheet refused to close.
        delete presenter;
        letClosedSheetsGo();
    }
}

TEST_F(SheetPresenterTest, PromptButtonsAndReturnKey)
{
    struct Case { bool allowCancel; QStringList buttons; };
    const Case cases[] = {
        {false, {"Yes", "No"}},
        {true, {"Yes", "No", "Cancel"}},
    };
    for (const Case& c : cases) {
        VelkPromptVM vm;
        auto* presenter = new VelkPromptModifier(host.get(), &vm);
        QList<VelkPromptResponse> answers;
        vm.show(QStringLiteral("Save changes?"), QStringLiteral("The current project has unsaved changes."),
                c.allowCancel, [&](VelkPromptResponse response) { answers << response; });
        VelkSheetDialog* sheet = presenter->sheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(visibleButtonTitles(sheet), c.buttons);
        // This search also includes hidden buttons, so the cancel button is checked even where it
        // is not offered. Only the yes button may be the default.
        for (QPushButton* button : sheet->findChildren<QPushButton*>())
            EXPECT_EQ(button->isDefault(), button->objectName() == QStringLiteral("yesButton"));

        // The key goes to the sheet and not to a particular button, so the answer depends on which
        // button is the default.
        QTest::keyClick(sheet, Qt::Key_Return);
        EXPECT_EQ(answers, QList<VelkPromptResponse>({VelkPromptResponse::yes}));
        EXPECT_FALSE(vm.isPresented());
        delete presenter;
        letClosedSheetsGo();
    }
}

TEST_F(SheetPresenterTest, PromptAnswersFollowTheDesktopsOrderByTheirRolesWithMnemonics)
{
    struct Case
    {
        const char* name;
        QDialogButtonBox::ButtonLayout layout;
        QStringList order;
    };
    const Case cases[] = {
        {"GNOME", QDialogButtonBox::GnomeLayout, {"Cancel", "No", "Yes"}},
        {"KDE", QDialogButtonBox::KdeLayout, {"Yes", "No", "Cancel"}},
        {"Windows", QDialogButtonBox::WinLayout, {"Yes", "No", "Cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelkPromptVM vm;
        vm.show(QStringLiteral("Save changes?"), QStringLiteral("Unsaved."), true, {});
        // The view is built directly, without a presenter, so that the style of its button box can
        // be replaced before it is first shown.
        VelkPromptView view(&vm);
        auto* answers = view.findChild<QDialogButtonBox*>();
        ASSERT_NE(answers, nullptr);
        ButtonLayoutStyle desktop(c.layout);
        answers->setStyle(&desktop);
        view.show();
        view.adjustSize();
        EXPECT_EQ(visibleButtonTitles(&view), c.order);
        // The layout may move the buttons but must not change their roles. Under the GNOME layout
        // yes stands last and still has to carry YesRole.
        EXPECT_EQ(answers->buttonRole(view.yesButton()), QDialogButtonBox::YesRole);
        EXPECT_EQ(answers->buttonRole(view.noButton()), QDialogButtonBox::NoRole);
        EXPECT_EQ(answers->buttonRole(view.cancelButton()), QDialogButtonBox::RejectRole);
        // For a button that reads "Yes" the raw text has to be "&Yes", so that the mnemonic is its
        // first letter.
        for (QPushButton* button : {view.yesButton(), view.noButton(), view.cancelButton()})
            EXPECT_EQ(button->text(), QLatin1Char('&') + shownText(button->text())) << "marked by its first letter";
        view.hide();
        // setStyle does not take ownership, and the style is declared after the view, so it is
        // destroyed first. Resetting it here keeps the button box from holding a pointer to a
        // style that is gone.
        answers->setStyle(nullptr);
    }
}

TEST_F(SheetPresenterTest, ReturnOnAnAnswerWithTheFocusGivesThatAnswer)
{
    // Tabbing to "No" and pressing Return must not answer yes.
    struct Case { const char* button; VelkPromptResponse answer; };
    for (const Case& c : {Case{"noButton", VelkPromptResponse::no}, Case{"cancelButton", VelkPromptResponse::cancel},
                          Case{"yesButton", VelkPromptResponse::yes}}) {
        VelkPromptVM vm;
        auto* presenter = new VelkPromptModifier(host.get(), &vm);
        QList<VelkPromptResponse> answers;
        vm.show(QStringLiteral("Save changes?"), QStringLiteral("Unsaved."), true,
                [&](VelkPromptResponse response) { answers << response; });
        VelkSheetDialog* sheet = presenter->sheet();
        ASSERT_NE(sheet, nullptr);
        auto* button = sheet->findChild<QPushButton*>(QLatin1String(c.button));
        // Focus takes effect only in an active window, so the sheet is activated before the button
        // is given the focus. The yes button remains in the table as the case where focus and the
        // usual default agree.
        sheet->activateWindow();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(answers, QList<VelkPromptResponse>{c.answer}) << c.button;
        delete presenter;
        letClosedSheetsGo();
    }
}

TEST_F(SheetPresenterTest, ACallbackThatPresentsAgainGetsAFreshSheet)
{
    VelkPromptVM prompt;
    VelkAlertVM alert;
    auto* promptPresenter = new VelkPromptModifier(host.get(), &prompt);
    auto* alertPresenter = new VelkAlertModifier(host.get(), &alert);
    int rounds = 0;
    // The callback names itself to ask again, which needs a declared std::function type instead of
    // auto. It is captured by reference, so it must live as long as the prompt may call it. Here
    // "no" leads to a second prompt and "yes" to the alert, which makes two rounds.
    std::function<void(VelkPromptResponse)> ask = [&](VelkPromptResponse response) {
        ++rounds;
        if (response == VelkPromptResponse::no)
            prompt.show(QStringLiteral("Really?"), QString(), false, ask);
        else
            alert.show(QStringLiteral("Failed to save"), QStringLiteral("disk full"));
    };
    prompt.show(QStringLiteral("Save changes?"), QString(), false, ask);
    // The deferred deletions are deliberately not run in this test: the first sheet is still
    // dereferenced below to show that it is hidden, and comparing the two pointers means something
    // only while both exist.
    QPointer<VelkSheetDialog> first = promptPresenter->sheet();

    QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("noButton")), Qt::LeftButton);
    QPointer<VelkSheetDialog> second = promptPresenter->sheet();
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(prompt.isPresented());

    QTest::mouseClick(second->findChild<QPushButton*>(QStringLiteral("yesButton")), Qt::LeftButton);
    EXPECT_FALSE(prompt.isPresented());
    EXPECT_EQ(promptPresenter->sheet(), nullptr);
    ASSERT_NE(alertPresenter->sheet(), nullptr);
    EXPECT_TRUE(alertPresenter->sheet()->isVisible());
    EXPECT_EQ(rounds, 2);
}

TEST_F(SheetPresenterTest, ProgressSheetFollowsTheValueAndCancels)
{
    VelkProgressVM vm;
    auto* presenter = new VelkProgressModifier(host.get(), &vm);
    // Starts as true so that the final check fails both when the callback is not run and when it
    // runs with the sheet still presented.
    bool presentedDuringCancel = true;
    vm.show([&] { presentedDuringCancel = vm.isPresented(); });
    VelkSheetDialog* sheet = presenter->sheet();
    ASSERT_NE(sheet, nullptr);
    auto* label = sheet->findChild<QLabel*>(QStringLiteral("progressLabel"));
    auto* bar = sheet->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    EXPECT_EQ(label->text(), QStringLiteral("please wait..."));

    // The label rounds 45.67 percent to one decimal, 45.7. The bar counts in thousandths, so 456.7
    // becomes 457.
    vm.update(0.4567f);
    EXPECT_EQ(label->text(), QStringLiteral("45.7% completed, please wait..."));
    EXPECT_EQ(bar->value(), 457);

    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_FALSE(presentedDuringCancel);
    EXPECT_EQ(presenter->sheet(), nullptr);
}

TEST_F(SheetPresenterTest, AFlagAlreadyRaisedShowsTheSheetAtOnceAndTheOwnerMayLowerIt)
{
    VelkProgressVM vm;
    // The flag goes up before any presenter exists, so no change signal will follow. The presenter
    // has to read the current state when it is constructed. The cancel action is empty here.
    vm.show(nullptr);
    auto* presenter = new VelkProgressModifier(host.get(), &vm);
    QPointer<VelkSheetDialog> sheet = presenter->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());

    vm.dismiss();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(presenter->sheet(), nullptr);
}

TEST_F(SheetPresenterTest, ASheetGoesWithItsHost)
{
    VelkAlertVM vm;
    new VelkAlertModifier(host.get(), &vm);
    vm.show(QStringLiteral("Title"), QStringLiteral("Message"));
    // Turns the usual order of destruction round, with the host going first while its sheet is
    // still open.
    host.reset();
    // The view model outlives the host: lowering and raising its flag touches nothing gone.
    vm.dismiss();
    vm.show(QStringLiteral("Title"), QStringLiteral("Message"));
    EXPECT_TRUE(vm.isPresented());
}

TEST_F(SheetPresenterTest, AnyBooleanBindingCanDriveASheet)
{
    VelkFlag flag;
    // The content is passed as a function that creates the widget, because each presentation
    // builds its own dialog. The last argument says what a dismissal does: Escape lowers the flag,
    // and the lowered flag in turn makes the presenter let go of the sheet.
    auto* presenter = new VelkSheetPresenter(
        host.get(), flag.binding(), [] { return new QLabel(QStringLiteral("content")); },
        VelkSheetDialog::Sizing::fitsContent, VelkSheetPresenter::lowersFlag(flag.binding()));
    flag.setValue(true);
    ASSERT_NE(presenter->sheet(), nullptr);
    QTest::keyClick(presenter->sheet(), Qt::Key_Escape);
    EXPECT_FALSE(flag.value());
    EXPECT_EQ(presenter->sheet(), nullptr);
}

} // namespace
