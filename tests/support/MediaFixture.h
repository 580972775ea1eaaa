#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace halyard::test {

// Makes a media file with the real ffmpeg: `ffmpeg -v error -y <arguments>
// <folder>/<name>`, for fixtures made at test time such as
// {"-f", "lavfi", "-i", "sine=duration=1"}. Answers the file's path; a run that
// fails is reported as a test failure with ffmpeg's message.
QString makeMediaFixture(const QString& folder, const QString& name, const QStringList& arguments);

// Whether ffmpeg can be found on PATH, for tests that skip without it.
bool hasFfmpeg();

// A temporary folder of media files, each made with ffmpeg from its recipe
// (the arguments above) when a test first asks for it, so that a test run
// makes only the files its tests use.
class MediaFixtureFolder
{
public:
    explicit MediaFixtureFolder(QHash<QString, QStringList> recipes);

    // The path of the named file, made now if it has a recipe and was not made
    // yet; any other name is just a path in the folder.
    QString path(const QString& name);
    // Writes a file of the given bytes, for files that are not media.
    QString write(const QString& name, const QByteArray& bytes);

private:
    QTemporaryDir folder_;
    QHash<QString, QStringList> recipes_;
};

} // namespace halyard::test
