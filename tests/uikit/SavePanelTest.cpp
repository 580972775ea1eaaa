/*
 * Drives the file panels the way a user would: it looks for the visible dialog or message box
 * under a host widget, puts a name in the dialog's field, and accepts or rejects it. Some tests
 * call the panel service directly and collect what it answers. Others go through a project view
 * model's Save As and check the file written, the window title and the recent entries. Events are
 * processed after a panel is opened or ended, so that what follows from it has happened before the
 * checks.
 */
#include "uikit/LogDocument.h"
#include "uikit/QtFilePanelService.h"
#include "uikit/VelkCommandVM.h"
#include "uikit/VelkProjectVM.h"

#include "services/documents/VelkRecentFiles.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"
#include "support/uikit/NoteDocument.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

class SavePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        host = std::make_unique<QWidget>();
        host->resize(600, 400);
        host->show();
    }

    // The panel open over the host, or null.
    QFileDialog* panel() const
    {
        // A dialog that has ended may still be a child of the host, so only a visible one counts.
        for (QFileDialog* dialog : host->findChildren<QFileDialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    // The message box that is up, or null. The search goes through all depths, so a box whose
    // parent is the panel is found as well.
    QMessageBox* question() const
    {
        for (QMessageBox* box : host->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
    // Types a name in the panel and confirms it.
    void type(const QString& name)
    {
        QFileDialog* dialog = panel();
        // A failed assertion leaves only this helper; the test that called it runs on.
        ASSERT_NE(dialog, nullptr);
        // Set before the name, so that a bare name is taken in the temporary folder wherever the
        // panel opened. A test that checks the panel's own folder must therefore read it before
        // calling this.
        dialog->setDirectory(folder.path());
        // The name Qt gives the file name field of its own dialog; a native panel would have no
        // such child.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        field->setText(name);
        // Invoked by name because accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
        QCoreApplication::processEvents();
    }
    void ask()
    {
        service.save(host.get(),
                     {QStringLiteral("Save Project"), QStringLiteral("Untitled"), {QStringLiteral("vlkcut")}, std::nullopt},
                     [this](std::optional<QUrl> url) { answers << url; });
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    std::unique_ptr<QWidget> host;
    QtFilePanelService service;
    // One entry for each panel of ask() that ended, in order; nullopt stands for a cancelled one.
    QList<std::optional<QUrl>> answers;
};

TEST_F(SavePanelTest, TheSuffixIsAddedAndReplacingTheSuffixedFileIsAskedFirst)
{
    const QUrl existing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Take.vlkcut")));
    QFile file(existing.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // A new name: answered at once, with the suffix.
    ask();
    type(QStringLiteral("Fresh"));
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.last(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("Fresh.vlkcut"))));
    EXPECT_EQ(question(), nullptr);

    // The name of a file that is there once suffixed: the question comes; declining it goes back to the panel.
    ask();
    type(QStringLiteral("Take"));
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(question()->text().contains(QStringLiteral("Take.vlkcut")));
    EXPECT_EQ(question()->windowTitle(), QStringLiteral("Replace File")) << "titled with what it asks about";
    // Still only the answer for Fresh: while the question is open, the panel has not answered.
    EXPECT_EQ(answers.size(), 1);
    question()->button(QMessageBox::Cancel)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.size(), 1);
    // After declining, a panel is up again, so another name could be typed without starting over.
    ASSERT_NE(panel(), nullptr);

    // Replacing it answers the file.
    type(QStringLiteral("Take"));
    ASSERT_NE(question(), nullptr);
    QPushButton* replace = nullptr;
    // The button is found by its role, so the test does not hang on the wording of its label.
    for (QAbstractButton* button : question()->buttons()) {
        if (question()->buttonRole(button) == QMessageBox::AcceptRole)
            replace = qobject_cast<QPushButton*>(button);
    }
    ASSERT_NE(replace, nullptr);
    replace->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.last(), existing);

    // A cancelled panel answers nothing.
    ask();
    QMetaObject::invokeMethod(panel(), "reject");
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers.last(), std::nullopt);
}

TEST_F(SavePanelTest, ANameWithDotsStillGetsTheProjectsExtension)
{
    const QString recentKey = QStringLiteral("save_panel_test_recents");
    struct Case
    {
        const char* name;
        // Typed over the proposed name; none accepts the proposal as it is.
        std::optional<QString> typed;
        // A file already there under the name written, replaced after the question.
        bool exists;
        QString written;
        QString title;
    };
    // A dot alone does not make an extension: the 12 in "Interview 17.12" could pass for a suffix,
    // yet "Interview 17.12.vlkcut" is expected. Only a name ending in exactly ".vlkcut" is kept as
    // typed, and the title is the written name without that ending.
    const QList<Case> cases{
        {"the proposed copy of a dotted name", std::nullopt, false, "a.b copy.vlkcut", "a.b copy"},
        {"a typed name with a dot", QStringLiteral("Interview 17.12"), false, "Interview 17.12.vlkcut",
         "Interview 17.12"},
        {"a typed name with the extension", QStringLiteral("Take 3.vlkcut"), false, "Take 3.vlkcut", "Take 3"},
        {"the extension in capitals is not the extension", QStringLiteral("Loud.VLKCUT"), false,
         "Loud.VLKCUT.vlkcut", "Loud.VLKCUT"},
        {"a dotted name whose file exists", QStringLiteral("Kept 1.2"), true, "Kept 1.2.vlkcut", "Kept 1.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty recent list, so that its first entry can only come from
        // this case.
        halyard::test::settingsStore().remove(recentKey);
        VelkProjectVM<NoteDocument> projects(recentKey, QStringLiteral("vlkcut"),
                                             [] { return std::make_unique<NoteDocument>(); });
        projects.setWindow(host.get());
        // This word is looked for in the written file, to show that the document's content got
        // there.
        projects.currentProject()->document().setNote(QStringLiteral("dotted"));
        // Gives the project a file of its own first, since the name Save As proposes is made from
        // it: "a.b" becomes "a.b copy".
        projects.saveTo(QUrl::fromLocalFile(folder.filePath(QStringLiteral("a.b.vlkcut"))));
        ASSERT_EQ(projects.windowTitle(), QStringLiteral("a.b"));
        const QUrl expected = QUrl::fromLocalFile(folder.filePath(c.written));
        if (c.exists) {
            // Left empty, so that finding the note in it later proves it was replaced.
            QFile file(expected.toLocalFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Stays empty until the callback runs, so a save that never reports back fails the
        // comparison below.
        std::optional<VelkProjectVMBase::SaveOutcome> outcome;

        projects.saveAs([&](VelkProjectVMBase::SaveOutcome how) { outcome = how; });
        QCoreApplication::processEvents();
        ASSERT_NE(panel(), nullptr);
        auto* field = panel()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        // The same in every case, although the first case leaves "a.b copy.vlkcut" in the folder:
        // the proposal does not step aside for a file already there.
        EXPECT_EQ(field->text(), QStringLiteral("a.b copy"));
        type(c.typed.value_or(field->text()));
        if (c.exists) {
            QMessageBox* box = question();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->text().contains(c.written));
            QAbstractButton* replace = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::AcceptRole)
                    replace = button;
            }
            ASSERT_NE(replace, nullptr);
            replace->click();
            QCoreApplication::processEvents();
        }

        EXPECT_EQ(outcome, VelkProjectVMBase::SaveOutcome::saved);
        QFile written(expected.toLocalFile());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("dotted"));
        EXPECT_EQ(projects.currentFileURL(), expected);
        EXPECT_EQ(projects.windowTitle(), c.title);
        EXPECT_EQ(projects.recentFiles().urls().value(0), expected);
        // Delivers what is still posted before the recent commands are read, in case they are
        // brought up to date that way.
        QCoreApplication::sendPostedEvents();
        ASSERT_FALSE(projects.recentCommands().isEmpty());
        EXPECT_EQ(projects.recentCommands().first()->displayName(), c.title);
        // Nothing was written under the name without its extension.
        const QString asTyped = c.typed.value_or(QStringLiteral("a.b copy"));
        // Skipped for "Take 3.vlkcut", where the typed name is the written one. The comparison
        // heeds case, so "Loud.VLKCUT" is checked.
        if (!asTyped.endsWith(QStringLiteral(".vlkcut"))) {
            EXPECT_FALSE(QFile::exists(folder.filePath(asTyped)));
        }
    }
    halyard::test::settingsStore().remove(recentKey);
}

// Save As opens beside the project's own file, wherever the panel before it
// was left.
TEST_F(SavePanelTest, SaveAsOpensInTheFolderOfTheProjectsFile)
{
    const QString recentKey = QStringLiteral("save_panel_test_recents");
    halyard::test::settingsStore().remove(recentKey);
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("projects")));
    VelkProjectVM<NoteDocument> projects(recentKey, QStringLiteral("vlkcut"),
                                         [] { return std::make_unique<NoteDocument>(); });
    projects.setWindow(host.get());
    projects.currentProject()->document().setNote(QStringLiteral("kept here"));
    projects.saveTo(QUrl::fromLocalFile(folder.filePath(QStringLiteral("projects/Take.vlkcut"))));
    // A panel confirmed in another folder.
    ask();
    // This moves the panel to the temporary folder itself, one level above the project's file, so
    // a panel that merely remembered its last folder would fail below.
    type(QStringLiteral("elsewhere"));
    ASSERT_EQ(answers.size(), 1);

    projects.saveAs();
    QCoreApplication::processEvents();

    QFileDialog* dialog = panel();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.filePath(QStringLiteral("projects"))).absolutePath());
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Take copy"));
    // Ends the panel while the view model that opened it is still there.
    dialog->reject();
    QCoreApplication::processEvents();
    halyard::test::settingsStore().remove(recentKey);
}

// The same rule for another file type: the ".2" of "session 1.2" is not taken for an extension,
// and ".txt" is added from the log's file types.
TEST_F(SavePanelTest, TheLogExportOfADottedNameGetsItsTextExtension)
{
    std::optional<QUrl> answer;
    service.save(host.get(), {QStringLiteral("Export"), QStringLiteral("app_log.txt"), LogDocument::fileTypes(), std::nullopt},
                 [&](std::optional<QUrl> url) { answer = url; });
    QCoreApplication::processEvents();

    type(QStringLiteral("session 1.2"));

    EXPECT_EQ(answer, QUrl::fromLocalFile(folder.filePath(QStringLiteral("session 1.2.txt"))));
}

TEST_F(SavePanelTest, AnOpenPanelOfSeveralFilesAnswersEveryChosenFile)
{
    // The panel picks existing files, so both must be there before their names are accepted.
    for (const char* name : {"one.wav", "two.mp3"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QList<QList<QUrl>> chosen;
    FilePanelService::OpenRequest request;
    request.allowedTypes = QStringList{"wav", "mp3"};
    const auto openPanel = [&] {
        service.openFiles(host.get(), request, [&](QList<QUrl> urls) { chosen << urls; });
        QCoreApplication::processEvents();
    };

    openPanel();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->fileMode(), QFileDialog::ExistingFiles);
    // Several names go into the one field, each in quotes with a space between them.
    type(QStringLiteral("\"one.wav\" \"two.mp3\""));
    ASSERT_EQ(chosen.size(), 1);
    // Compared as a list, so the files must come in the order they were typed.
    EXPECT_EQ(chosen.last(), (QList<QUrl>{QUrl::fromLocalFile(folder.filePath("one.wav")),
                                          QUrl::fromLocalFile(folder.filePath("two.mp3"))}));

    openPanel();
    QMetaObject::invokeMethod(panel(), "reject");
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.size(), 2);
    // Cancelling is answered too, with an empty list where the save panel gives nullopt.
    EXPECT_TRUE(chosen.last().isEmpty());
}

} // namespace
