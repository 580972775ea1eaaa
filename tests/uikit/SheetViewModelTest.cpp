/*
 * Tests the state behind the sheets without opening any window. Showing a sheet stores its texts,
 * value or callback first and raises the presented flag last, since listeners react to the flag
 * immediately. Answering or cancelling goes the other way: the flag drops first and the callback
 * runs afterwards, which leaves the callback free to present again. Assignments are announced even
 * when the value stays the same, so listeners must cope with repeated signals. Prompts
 * additionally queue up questions that arrive while one is open.
 */
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkInputVM.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkPromptVM.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {


TEST(VelkAlertVM, ShowFillsTheTextsBeforeItPresents)
{
    VelkAlertVM vm;
    QStringList order;
    QObject::connect(&vm, &VelkAlertVM::titleChanged, [&] { order << QStringLiteral("title"); });
    QObject::connect(&vm, &VelkAlertVM::messageChanged, [&] { order << QStringLiteral("message"); });
    // The connection is direct, so this runs inside show() and sees the state exactly as a
    // presenter would at that moment.
    QObject::connect(&vm, &VelkAlertVM::isPresentedChanged, [&](bool shown) {
        order << QStringLiteral("presented");
        // A presenter that opens the sheet now must find the new texts.
        if (shown) {
            EXPECT_EQ(vm.title(), QStringLiteral("Failed to open"));
            EXPECT_EQ(vm.message(), QStringLiteral("song.mp3"));
        }
    });

    vm.show(QStringLiteral("Failed to open"), QStringLiteral("song.mp3"));
    EXPECT_EQ(order, QStringList({"title", "message", "presented"}));
    EXPECT_TRUE(vm.isPresented());

    vm.dismiss();
    EXPECT_FALSE(vm.isPresented());
}

TEST(SheetViewModels, EveryAssignmentIsAnnouncedEvenWithoutChange)
{
    VelkAlertVM alert;
    VelkPromptVM prompt;
    VelkProgressVM progress;
    QSignalSpy alertSpy(&alert, &VelkAlertVM::isPresentedChanged);
    QSignalSpy promptSpy(&prompt, &VelkPromptVM::isPresentedChanged);
    QSignalSpy progressSpy(&progress, &VelkProgressVM::valueChanged);

    alert.dismiss();
    alert.dismiss();
    prompt.setPresented(false);
    prompt.setPresented(false);
    progress.update(0);
    // A negative value is kept as 0, the value already stored, and still has to be announced.
    progress.update(-3);

    EXPECT_EQ(alertSpy.count(), 2);
    EXPECT_EQ(promptSpy.count(), 2);
    EXPECT_EQ(progressSpy.count(), 2);
}

TEST(SheetViewModels, PresentedStateIsAPropertyAndABindingThatAnnounceEveryAssignment)
{
    // Holds functions that create the view models, because QObjects cannot be copied into a table.
    // Each pass thus starts with a new object whose flag is down.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<VelkSheetVM>()>>> sheets{
        {"alert", [] { return std::make_unique<VelkAlertVM>(); }},
        {"prompt", [] { return std::make_unique<VelkPromptVM>(); }},
        {"input", [] { return std::make_unique<VelkInputVM>(); }},
        {"progress", [] { return std::make_unique<VelkProgressVM>(); }},
    };
    for (const auto& [name, make] : sheets) {
        SCOPED_TRACE(name);
        const std::unique_ptr<VelkSheetVM> vm = make();
        QSignalSpy announced(vm.get(), &VelkSheetVM::isPresentedChanged);
        EXPECT_FALSE(vm->isPresented());

        // Through the property system, as a presenter finds it by name.
        EXPECT_TRUE(vm->setProperty("isPresented", true));
        EXPECT_TRUE(vm->property("isPresented").toBool());
        // Through the binding a sheet holds: the sheet closing itself.
        const VelkBinding<bool> binding = vm->isPresentedBinding();
        int heard = 0;
        QObject context;
        binding.onChange(&context, [&] { ++heard; });
        binding.set(false);
        binding.set(false);
        EXPECT_FALSE(binding.get());
        EXPECT_FALSE(vm->isPresented());

        // The spy was there from the start and counts the property write plus the two binding
        // writes, three in all. The binding's listener was added after the property write and
        // hears only two, of which the second changed nothing.
        EXPECT_EQ(announced.count(), 3);
        EXPECT_EQ(heard, 2);
    }
}

TEST(VelkProgressVM, UpdateKeepsTheValueBetweenZeroAndOne)
{
    struct Case { float given; float kept; };
    // NaN needs its own attention: comparisons with it are false, so plain tests for below 0 and
    // above 1 would let it through. It has to end as 0, while the infinities go to the nearer
    // bound.
    const Case cases[] = {
        {-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {1.7f, 1.0f},
        {std::numeric_limits<float>::infinity(), 1.0f}, {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    VelkProgressVM vm;
    for (const Case& c : cases) {
        vm.update(c.given);
        EXPECT_EQ(vm.value(), c.kept) << c.given;
    }
}

TEST(VelkProgressVM, LabelShowsOneDecimalOfPercentWhateverTheLocale)
{
    struct Case { float value; const char* label; };
    const Case cases[] = {
        {0.0f, "please wait..."},
        {0.4567f, "45.7% completed, please wait..."},
        {0.001f, "0.1% completed, please wait..."},
        {1.0f, "100.0% completed, please wait..."},
    };
    const QLocale previous;
    // German writes a decimal comma, so a label formatted with the default locale would read
    // "45,7%" and fail. The default is shared by the whole process and is therefore put back
    // afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases)
        EXPECT_EQ(VelkProgressVM::labelText(c.value), QString::fromLatin1(c.label)) << c.value;
    QLocale::setDefault(previous);
}

TEST(VelkProgressVM, ShowRestartsTheBarAndReplacesTheCancelAction)
{
    VelkProgressVM vm;
    int firstCalls = 0;
    int secondCalls = 0;
    vm.show([&] { ++firstCalls; });
    vm.update(0.6f);

    // Shown again without a dismiss in between: the value falls from 0.6 back to 0, and the first
    // action is replaced without being called.
    vm.show([&] { ++secondCalls; });
    EXPECT_EQ(vm.value(), 0.0f);
    EXPECT_TRUE(vm.isPresented());

    vm.cancel();
    vm.cancel();
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 2); // the action stays stored after a cancel

    vm.show([&] { ++secondCalls; });
    vm.dismiss();
    EXPECT_FALSE(vm.isPresented());
    EXPECT_EQ(secondCalls, 2); // the owner's own dismiss calls nothing
}

TEST(VelkProgressVM, CancelHidesTheSheetBeforeCallingTheOwner)
{
    VelkProgressVM vm;
    // Starts as true, so a callback that is not called at all fails the test too.
    bool shownDuringCallback = true;
    vm.show([&] { shownDuringCallback = vm.isPresented(); });
    vm.cancel();
    EXPECT_FALSE(shownDuringCallback);
}

TEST(VelkPromptVM, RespondHidesTheSheetThenAnswersEveryTime)
{
    VelkPromptVM vm;
    QList<VelkPromptResponse> answers;
    QList<bool> presentedDuringCallback;
    vm.show(QStringLiteral("Save changes?"), QStringLiteral("The current project has unsaved changes."), true,
            [&](VelkPromptResponse response) {
                answers << response;
                presentedDuringCallback << vm.isPresented();
            });
    EXPECT_TRUE(vm.allowCancel());

    vm.respond(VelkPromptResponse::cancel);
    // The sheet is already hidden by the first answer, yet the callback is still stored and hears
    // this one as well.
    vm.respond(VelkPromptResponse::no);
    EXPECT_EQ(answers, QList<VelkPromptResponse>({VelkPromptResponse::cancel, VelkPromptResponse::no}));
    EXPECT_EQ(presentedDuringCallback, QList<bool>({false, false}));
}

TEST(VelkPromptVM, RespondWithoutCallbackOnlyHides)
{
    VelkPromptVM vm;
    // Raising the flag directly bypasses show(), so no callback has been set and respond() has to
    // cope with an empty one.
    vm.setPresented(true);
    vm.respond(VelkPromptResponse::no);
    EXPECT_FALSE(vm.isPresented());
}

TEST(VelkPromptVM, ACallbackMayPresentThePromptAgain)
{
    VelkPromptVM vm;
    QStringList heard;
    vm.show(QStringLiteral("First"), QString(), false, [&](VelkPromptResponse) {
        heard << QStringLiteral("first");
        vm.show(QStringLiteral("Second"), QStringLiteral("again"), true,
                [&](VelkPromptResponse response) {
                    heard << QStringLiteral("second %1").arg(VelkPromptResponses::rawValue(response));
                });
    });

    // The first callback calls show() while respond() is still running. After the callback
    // returns, respond() must neither lower the flag again nor drop the callback just stored, or
    // the second question would be lost.
    vm.respond(VelkPromptResponse::yes);
    EXPECT_TRUE(vm.isPresented());
    EXPECT_EQ(vm.title(), QStringLiteral("Second"));
    EXPECT_TRUE(vm.allowCancel());

    vm.respond(VelkPromptResponse::cancel);
    EXPECT_EQ(heard, QStringList({"first", "second 2"}));
    EXPECT_FALSE(vm.isPresented());
}

// A second question while one is up waits for its answer; it never takes
// the first one's place, whose callback would then never hear an answer.
TEST(VelkPromptVM, AQuestionShownWhileAnotherIsUpWaitsForItsAnswer)
{
    VelkPromptVM vm;
    QStringList heard;
    const auto hear = [&](const QString& question) {
        // The question is captured by copy because the returned callback outlives the parameter it
        // came from. The list is captured by reference so that all three callbacks write to the
        // same one.
        return [&heard, question](VelkPromptResponse response) {
            heard << QStringLiteral("%1 %2").arg(question).arg(VelkPromptResponses::rawValue(response));
        };
    };
    vm.show(QStringLiteral("First"), QStringLiteral("one"), false, hear("first"));
    vm.show(QStringLiteral("Second"), QStringLiteral("two"), true, hear("second"));
    vm.show(QStringLiteral("Third"), QStringLiteral("three"), false, hear("third"));

    EXPECT_EQ(vm.title(), QStringLiteral("First"));
    EXPECT_EQ(vm.text(), QStringLiteral("one"));
    EXPECT_FALSE(vm.allowCancel());
    // The question on screen is not counted, only the second and third.
    EXPECT_EQ(vm.waitingCount(), 2);

    // Each answer goes to the question on screen and brings up the next in the order they were
    // asked. The flag therefore is up again after this call and stays down only once the third has
    // been answered.
    vm.respond(VelkPromptResponse::yes);
    EXPECT_TRUE(vm.isPresented());
    EXPECT_EQ(vm.title(), QStringLiteral("Second"));
    EXPECT_TRUE(vm.allowCancel());
    vm.respond(VelkPromptResponse::cancel);
    EXPECT_EQ(vm.title(), QStringLiteral("Third"));
    vm.respond(VelkPromptResponse::no);

    EXPECT_FALSE(vm.isPresented());
    EXPECT_EQ(heard, QStringList({"first 0", "second 2", "third 1"}));
}

TEST(VelkPromptResponse, RawValues)
{
    // The numbers are fixed values that other code can rely on, such as the "second 2" expected
    // above for a cancel, so reordering the enumerators would break them.
    EXPECT_EQ(VelkPromptResponses::rawValue(VelkPromptResponse::yes), 0);
    EXPECT_EQ(VelkPromptResponses::rawValue(VelkPromptResponse::no), 1);
    EXPECT_EQ(VelkPromptResponses::rawValue(VelkPromptResponse::cancel), 2);
    EXPECT_EQ(VelkPromptResponses::fromRawValue(1), VelkPromptResponse::no);
    // The valid numbers are 0 to 2. The values just outside on both sides must give no response
    // instead of being cast to an invalid one.
    EXPECT_EQ(VelkPromptResponses::fromRawValue(3), std::nullopt);
    EXPECT_EQ(VelkPromptResponses::fromRawValue(-1), std::nullopt);
}

} // namespace
