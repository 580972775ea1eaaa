/*
 * Tests a text prompt in two layers. The first tests drive the view model alone: show() sets the
 * text and the rules, textDidChange() validates, and save() or cancel() closes. The sheet tests
 * put a presenter between a host window and the view model, then type, click and press keys in the
 * sheet it opens and check that the view model and the sheet stay in step. Save has two rules that
 * are easy to confuse: after show() only an empty text disables it, after an edit only the
 * validation does.
 */
#include "uikit/VelkInputModifier.h"
#include "uikit/VelkInputVM.h"
#include "uikit/VelkInputView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Returns the message for a rejected text and nullopt for an accepted one. Empty text is accepted,
// which the "emptied with a validation" case relies on.
std::optional<QString> rejectSlash(const QString& text)
{
    if (text.contains(QLatin1Char('/')))
        return QStringLiteral("A name cannot contain a slash.");
    return std::nullopt;
}

TEST(VelkInputVM, StartsWithItsDefaults)
{
    VelkInputVM vm;
    EXPECT_FALSE(vm.isPresented());
    EXPECT_EQ(vm.title(), QStringLiteral("Enter name"));
    EXPECT_EQ(vm.placeholder(), QStringLiteral("new name"));
    EXPECT_TRUE(vm.text().isEmpty());
    EXPECT_TRUE(vm.isSaveDisabled());
}

TEST(VelkInputVM, SaveIsEnabledByTheRulesOfShowAndOfEditing)
{
    // One prompt that is opened and then edited once; Save is checked after each of the two steps
    // because they follow different rules.
    struct Case
    {
        const char* name;
        QString start;
        bool withValidation;
        bool disabledAfterShow;
        QString edited;
        bool disabledAfterEdit;
    };
    const Case cases[] = {
        {"empty start", QString(), true, true, QStringLiteral("take"), false},
        // The starting text is not validated, only its emptiness counts.
        {"rejected start", QStringLiteral("a/b"), true, false, QStringLiteral("a/bc"), true},
        {"edited back to acceptable", QStringLiteral("a"), true, false, QStringLiteral("ab"), false},
        // Without a validation even an empty edit may be saved.
        {"emptied without validation", QStringLiteral("a"), false, false, QString(), false},
        {"emptied with a validation that allows it", QStringLiteral("a"), true, false, QString(), false},
    };
    for (const Case& c : cases) {
        VelkInputVM vm;
        // A null validator stands for no validation, and the null save function is not needed here
        // as nothing is saved.
        vm.show(c.start, QStringLiteral("Rename"), QStringLiteral("name"),
                c.withValidation ? VelkInputVM::Validator(rejectSlash) : nullptr, nullptr);
        EXPECT_TRUE(vm.isPresented()) << c.name;
        EXPECT_EQ(vm.isSaveDisabled(), c.disabledAfterShow) << c.name;
        // For "rejected start", "a/b" left Save enabled because it is not empty; this edit to
        // "a/bc" runs the validation, which finds the slash and disables it.
        vm.textDidChange(c.edited);
        EXPECT_EQ(vm.isSaveDisabled(), c.disabledAfterEdit) << c.name;
        // An error is expected only when there is a validation and the edited text has a slash.
        EXPECT_EQ(vm.validationError().has_value(), c.withValidation && c.edited.contains(QLatin1Char('/')))
            << c.name;
    }
}

TEST(VelkInputVM, SaveHidesThenHandsOverTheTextAndCancelHandsOverNothing)
{
    VelkInputVM vm;
    QStringList saved;
    // Starts as true, so the check below also fails if the save function is never called.
    bool presentedDuringSave = true;
    vm.show(QStringLiteral("a/b"), QStringLiteral("Rename"), QStringLiteral("name"), rejectSlash,
            [&](const QString& text) {
                saved << text;
                // Read from inside the save function: the prompt must already be hidden when the
                // text is handed over.
                presentedDuringSave = vm.isPresented();
            });
    vm.textDidChange(QStringLiteral("a/bc"));
    ASSERT_TRUE(vm.isSaveDisabled());

    vm.cancel();
    EXPECT_FALSE(vm.isPresented());
    EXPECT_TRUE(saved.isEmpty());
    // Cancelling only hides the prompt; the text and the save function stay, which is why the
    // direct save() below still hands over "a/bc".
    EXPECT_EQ(vm.text(), QStringLiteral("a/bc"));

    // Called directly, save() does not look at the validation.
    vm.save();
    EXPECT_EQ(saved, QStringList({"a/bc"}));
    EXPECT_FALSE(presentedDuringSave);

    // Without a save function, Save only closes.
    vm.show(QString(), QStringLiteral("Rename"), QStringLiteral("name"), nullptr, nullptr);
    vm.save();
    EXPECT_FALSE(vm.isPresented());
    // The second show() replaced the earlier save function with none, so the list does not grow.
    EXPECT_EQ(saved.size(), 1);
}

// A host window with a presenter that opens a sheet whenever the view model is presented and drops
// it when it is not.
class InputSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(600, 400);
        host.show();
        presenter = new VelkInputModifier(&host, &vm);
    }

    // The view inside the open sheet, or null when no sheet is open or its content is of another
    // type. Each sheet has its own view, so tests ask again after a reopening and assert that it
    // is not null before using it.
    VelkInputView* view() const
    {
        return presenter->sheet() ? qobject_cast<VelkInputView*>(presenter->sheet()->content()) : nullptr;
    }

    QWidget host;
    VelkInputVM vm;
    VelkInputModifier* presenter = nullptr;
};

TEST_F(InputSheetTest, TypingShowsTheValidationMessageAndSavesTheText)
{
    QStringList saved;
    vm.show(QString(), QStringLiteral("Rename segment"), QStringLiteral("new name"), rejectSlash,
            [&](const QString& text) { saved << text; });
    // Good only while the sheet is open; after the Return that saves, the test asks the presenter
    // and no longer this pointer.
    VelkInputView* sheet = view();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->field()->placeholderText(), QStringLiteral("new name"));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_TRUE(sheet->errorLabel()->isHidden());

    // "i" and "in" are accepted; the slash as third character brings up the message and disables
    // Save.
    QTest::keyClicks(sheet->field(), QStringLiteral("in/"));
    EXPECT_FALSE(sheet->errorLabel()->isHidden());
    EXPECT_EQ(sheet->errorLabel()->text(), QStringLiteral("A name cannot contain a slash."));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // Save is the sheet's default: Return gives it, and nothing while it may not be pressed.
    EXPECT_TRUE(sheet->saveButton()->isDefault());
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_TRUE(vm.isPresented());
    EXPECT_TRUE(saved.isEmpty());

    // Removing the slash leaves "in", which the next three keys turn into "intro".
    QTest::keyClick(sheet->field(), Qt::Key_Backspace);
    QTest::keyClicks(sheet->field(), QStringLiteral("tro"));
    EXPECT_TRUE(sheet->errorLabel()->isHidden());
    EXPECT_TRUE(sheet->saveButton()->isEnabled());

    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_EQ(saved, QStringList({"intro"}));
    EXPECT_EQ(presenter->sheet(), nullptr);
}

TEST_F(InputSheetTest, SaveHandsTheTextOver)
{
    QStringList saved;
    vm.show(QStringLiteral("intro"), QStringLiteral("Rename segment"), QString(), rejectSlash,
            [&](const QString& text) { saved << text; });
    ASSERT_NE(view(), nullptr);
    // Saves without any edit: the starting text is not empty, so Save is enabled from the start
    // and hands it over as it is.
    QTest::mouseClick(view()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saved, QStringList({"intro"}));
    EXPECT_EQ(presenter->sheet(), nullptr);
}

TEST_F(InputSheetTest, CancelAndEscapeCloseWithoutSaving)
{
    int saves = 0;
    // Both ways out run on the same view model and presenter, so the second pass also checks that
    // a sheet can be opened again after one was closed.
    for (bool viaEscape : {false, true}) {
        vm.show(QStringLiteral("take"), QStringLiteral("Rename"), QStringLiteral("name"), nullptr,
                [&](const QString&) { ++saves; });
        ASSERT_NE(view(), nullptr);
        if (viaEscape)
            QTest::keyClick(presenter->sheet(), Qt::Key_Escape);
        else
            QTest::mouseClick(view()->cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(vm.isPresented());
        EXPECT_EQ(presenter->sheet(), nullptr);
    }
    EXPECT_EQ(saves, 0);
}

TEST_F(InputSheetTest, AStartingTextTheValidationRejectsShowsItsMessageWithSaveEnabled)
{
    // The message and the button follow different rules here: the sheet shows what the validation
    // says about "a/b", while Save only looks at whether the starting text is empty.
    vm.show(QStringLiteral("a/b"), QStringLiteral("Rename"), QStringLiteral("name"), rejectSlash, nullptr);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->field()->text(), QStringLiteral("a/b"));
    EXPECT_TRUE(view()->saveButton()->isEnabled());
    EXPECT_FALSE(view()->errorLabel()->isHidden());
}

} // namespace
