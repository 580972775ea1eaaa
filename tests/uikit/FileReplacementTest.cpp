/*
 * Checks that a write replaces a file as a whole or leaves it alone, and that a failure is
 * reported. Faulty write steps are passed in to break a write at a chosen point, and temporary
 * folders on the real disk show what is left.
 */
#include "uikit/FileReplacement.h"
#include "uikit/LogDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

namespace {

QByteArray read(const QString& path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(FileReplacement, AWriteThatFailsMidwayKeepsTheEarlierFileByteForByte)
{
    // The length is given because of the zero byte inside, where the text would otherwise end: 31
    // bytes are spelt out and the literal's closing zero makes 32.
    const QByteArray earlier("{\"document\":{\"note\":\"good\"}}\n\0\xff", 32);
    const QByteArray newer(64 * 1024, 'n');
    struct Case { const char* name; FileReplacement::WriteStep step; };
    const Case cases[] = {
        {"half written, then an error", [](QIODevice& device, const QByteArray& bytes) {
             device.write(bytes.left(bytes.size() / 2));
             return qint64(-1);
         }},
        {"half written, reported as such", [](QIODevice& device, const QByteArray& bytes) {
             // Returns 32768 of 65536: a count that is no error code but falls short must fail
             // too.
             return device.write(bytes.left(bytes.size() / 2));
         }},
        {"nothing written", [](QIODevice&, const QByteArray&) { return qint64(-1); }},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("take.vlkcut"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
        file.close();

        QString error;
        EXPECT_FALSE(FileReplacement::write(path, newer, &error, c.step)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(read(path), earlier) << c.name;
        // No half-written file is left beside it.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"take.vlkcut"}) << c.name;
    }
}

TEST(FileReplacement, ReplacesTheWholeFileOrMakesANewOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.txt"));
    ASSERT_TRUE(FileReplacement::write(path, QByteArray(1000, 'a')));
    // Five bytes over a thousand: leftovers of the longer file would show in the comparison.
    ASSERT_TRUE(FileReplacement::write(path, QByteArrayLiteral("short")));
    EXPECT_EQ(read(path), QByteArrayLiteral("short"));

    QString error;
    EXPECT_FALSE(FileReplacement::write(folder.filePath(QStringLiteral("no such folder/log.txt")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(LogDocument{QStringLiteral("x")}.write(folder.filePath(QStringLiteral("no such folder/x.txt"))));
}

} // namespace
