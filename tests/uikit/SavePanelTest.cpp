#include "uikit/QtFilePanelService.h"

#include <gtest/gtest.h>

#include <QApplication>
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
        for (QFileDialog* dialog : host->findChildren<QFileDialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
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
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder.path());
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        field->setText(name);
        QMetaObject::invokeMethod(dialog, "accept");
        QCoreApplication::processEvents();
    }
    void ask()
    {
        service.save(host.get(), {QStringLiteral("Save Project"), QStringLiteral("Untitled"), {QStringLiteral("vlkcut")}},
                     [this](std::optional<QUrl> url) { answers << url; });
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    std::unique_ptr<QWidget> host;
    QtFilePanelService service;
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
    EXPECT_EQ(answers.size(), 1);
    question()->button(QMessageBox::Cancel)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.size(), 1);
    ASSERT_NE(panel(), nullptr);

    // Replacing it answers the file.
    type(QStringLiteral("Take"));
    ASSERT_NE(question(), nullptr);
    QPushButton* replace = nullptr;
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

TEST_F(SavePanelTest, AnOpenPanelOfSeveralFilesAnswersEveryChosenFile)
{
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
    type(QStringLiteral("\"one.wav\" \"two.mp3\""));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.last(), (QList<QUrl>{QUrl::fromLocalFile(folder.filePath("one.wav")),
                                          QUrl::fromLocalFile(folder.filePath("two.mp3"))}));

    openPanel();
    QMetaObject::invokeMethod(panel(), "reject");
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_TRUE(chosen.last().isEmpty());
}

} // namespace
