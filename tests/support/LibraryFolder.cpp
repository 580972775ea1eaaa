#include "support/LibraryFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

LibraryFolder::LibraryFolder() = default;

namespace {

int removeEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

} // namespace

LibraryFolder::~LibraryFolder()
{
    // Children first, links not followed; plain system calls, so that a
    // folder of a hundred thousand files goes in a moment.
    if (dir_.isValid())
        ::nftw(QFile::encodeName(dir_.path()).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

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
    QByteArray first;
    for (int i = 0; i < count; ++i) {
        // Zero-padded, so that the order of the names is that of the numbers.
        const QString subfolder = QStringLiteral("%1/Folder %2").arg(folder).arg(i / perFolder, 4, 10, QChar(u'0'));
        const QString relative = QStringLiteral("%1/%2.mp3").arg(subfolder).arg(i, 6, 10, QChar(u'0'));
        const QByteArray target = QFile::encodeName(path(relative));
        // Plain system calls, and the rest of a folder's files hard links to
        // its first: a hundred thousand files take a moment this way. Each
        // name still counts as a file of its own, as it does on any disk.
        if (i % perFolder == 0) {
            makeFolder(subfolder);
            first = target;
            const int descriptor = ::open(target.constData(), O_WRONLY | O_CREAT, 0644);
            EXPECT_GE(descriptor, 0) << relative.toStdString();
            ::close(descriptor);
        } else {
            EXPECT_EQ(::link(first.constData(), target.constData()), 0) << relative.toStdString();
        }
        made.append(relative);
    }
    return made;
}
