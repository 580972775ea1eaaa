/*
 * Runs ffmpeg synchronously to make media files, and puts a folder on top that makes them on
 * demand. The folder looks a name up among its recipes and hands the arguments to
 * makeMediaFixture() only while the file does not exist, so later requests reuse it.
 */
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace halyard::test {

QString makeMediaFixture(const QString& folder, const QString& name, const QStringList& arguments)
{
    const QString path = QDir(folder).filePath(name);
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    // The path comes last because ffmpeg takes the options before an output as belonging to it.
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments + QStringList{path});
    const bool finished = ffmpeg.waitForFinished(120000);
    EXPECT_TRUE(finished) << "ffmpeg did not finish making " << name.toStdString();
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    return path;
}

bool hasFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

MediaFixtureFolder::MediaFixtureFolder(QHash<QString, QStringList> recipes)
    : recipes_(std::move(recipes))
{
}

QString MediaFixtureFolder::path(const QString& name)
{
    const QString path = folder_.filePath(name);
    const auto recipe = recipes_.constFind(name);
    // The file on disk is the only record of what was made, so a file written under a recipe's
    // name beforehand is kept and returned.
    if (recipe != recipes_.constEnd() && !QFile::exists(path))
        makeMediaFixture(folder_.path(), name, *recipe);
    return path;
}

QString MediaFixtureFolder::write(const QString& name, const QByteArray& bytes)
{
    const QString path = folder_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << name.toStdString();
    return path;
}

} // namespace halyard::test
