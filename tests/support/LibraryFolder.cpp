#include "support/LibraryFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

LibraryFolder::LibraryFolder() = default;

QString LibraryFolder::path(const QString& relative) const
{
    return dir_.filePath(relative);
}

QString LibraryFolder::write(const QString& relative, const QByteArray& bytes)
{
    const QString target = path(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << target.toStdString();
    file.write(bytes);
    return target;
}

QString LibraryFolder::makeFolder(const QString& relative)
{
    const QString target = path(relative);
    EXPECT_TRUE(QDir().mkpath(target));
    return target;
}

QString LibraryFolder::makeAudio(const QString& relative, const QStringList& arguments)
{
    const QString target = path(relative);
    QDir().mkpath(QFileInfo(target).path());
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1"} + arguments
                     + QStringList{target});
    if (!ffmpeg.waitForFinished(60000)) {
        ADD_FAILURE() << "ffmpeg did not finish making " << target.toStdString();
        ffmpeg.kill();
        ffmpeg.waitForFinished();
    }
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    return target;
}

QString LibraryFolder::makeAudioWithCover(const QString& relative, const QStringList& arguments)
{
    return makeAudio(relative, QStringList{"-f", "lavfi", "-i", "color=c=red:s=16x16:d=0.04", "-map", "0:a",
                                           "-map", "1:v", "-c:v", "mjpeg", "-disposition:v", "attached_pic"}
                                   + arguments);
}

QString LibraryFolder::link(const QString& target, const QString& relative)
{
    const QString at = path(relative);
    QDir().mkpath(QFileInfo(at).path());
    EXPECT_TRUE(QFile::link(target, at)) << at.toStdString();
    return at;
}

bool LibraryFolder::hasFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

QStringList LibraryFolder::makeEmptySongs(const QString& folder, int count, int perFolder)
{
    QStringList made;
    made.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Zero-padded, so that the order of the names is that of the numbers.
        const QString subfolder = QStringLiteral("%1/Folder %2").arg(folder).arg(i / perFolder, 4, 10, QChar(u'0'));
        if (i % perFolder == 0)
            makeFolder(subfolder);
        const QString relative = QStringLiteral("%1/%2.mp3").arg(subfolder).arg(i, 6, 10, QChar(u'0'));
        // Plain system calls: a hundred thousand files take a moment this way.
        const int descriptor = ::open(QFile::encodeName(path(relative)).constData(), O_WRONLY | O_CREAT, 0644);
        EXPECT_GE(descriptor, 0) << relative.toStdString();
        ::close(descriptor);
        made.append(relative);
    }
    return made;
}
