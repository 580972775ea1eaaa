// How long a large music folder takes to show: the time until the list of
// tracks is filled (names only), until the first tags arrive and until every
// track's tags and artwork are read. Builds a library of small tagged files
// first (20,000 unless a count is given), from one file made by ffmpeg and
// copied with a different title each.
#include "platform/library/FolderMusicLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char* const titlePlaceholder = "Song number 00000";

void print(const char* name, double value, const char* unit)
{
    std::printf("%s: %s %s\n", name, QByteArray::number(value, 'f', 1).constData(), unit);
    std::fflush(stdout);
}

void print(const char* name, int value, const char* unit)
{
    std::printf("%s: %d %s\n", name, value, unit);
    std::fflush(stdout);
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

bool makeTemplate(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.2", "-f", "lavfi", "-i",
                  "color=c=blue:s=32x32:d=0.04", "-map", "0:a", "-map", "1:v", "-c:v", "mjpeg", "-disposition:v",
                  "attached_pic", "-metadata", QStringLiteral("title=") + titlePlaceholder, path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return false;
    }
    return true;
}

// 100 artists with 10 albums each, the tracks spread over them. Each copy of
// the template gets its own title by rewriting the digits of the template's
// title in place (same length, so the tag stays valid), which is much faster
// than tagging 20,000 files one save at a time.
bool buildLibrary(const QString& root, const QString& templatePath, int count)
{
    QFile templateFile(templatePath);
    if (!templateFile.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = templateFile.readAll();
    const qsizetype digits = bytes.indexOf(titlePlaceholder) + qsizetype(std::strlen(titlePlaceholder)) - 5;
    if (digits < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/Artist %2/Album %3").arg(root).arg(i % 100).arg((i / 100) % 10);
        if (i < 1000 && !QDir().mkpath(folder))
            return false;
        bytes.replace(digits, 5, QByteArray::number(i).rightJustified(5, '0'));
        QFile file(QStringLiteral("%1/%2 Track.mp3").arg(folder).arg(i, 5, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;

    QTemporaryDir work;
    const QString templatePath = work.filePath(QStringLiteral("template.mp3"));
    const QString root = work.filePath(QStringLiteral("Music"));
    if (!work.isValid() || !makeTemplate(templatePath))
        return 1;
    QElapsedTimer building;
    building.start();
    if (!buildLibrary(root, templatePath, count)) {
        std::fprintf(stderr, "could not build the library\n");
        return 1;
    }
    print("library_build", milliseconds(building) / 1000.0, "s");
    print("library_files", count, "files");

    QElapsedTimer timer;
    timer.start();
    MusicLibrary::OpenResult opened = FolderMusicLibrary::open(root);
    if (!opened.library) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.errorDescription));
        return 1;
    }
    MusicLibrary& library = *opened.library;
    const QList<MusicTrackId> items = library.allMediaItems();
    const QList<MusicTrack> firstRows = library.tracks(items.mid(0, 40));
    print("library_first_list", milliseconds(timer), "ms");
    if (items.size() != count || firstRows.isEmpty()) {
        std::fprintf(stderr, "listed %lld of %d files\n", qlonglong(items.size()), count);
        return 1;
    }

    timer.restart();
    QSet<MusicTrackId> loaded;
    bool firstSeen = false;
    QObject::connect(&library, &MusicLibrary::tracksChanged, [&](const QList<MusicTrackId>& ids) {
        if (!firstSeen) {
            firstSeen = true;
            print("library_first_tags", milliseconds(timer), "ms");
        }
        for (const MusicTrackId& id : ids)
            loaded.insert(id);
        if (loaded.size() == items.size())
            app.quit();
    });
    QTimer::singleShot(600000, &app, [&] { app.exit(1); });
    library.loadDetails(items);
    const int result = app.exec();
    if (result != 0) {
        std::fprintf(stderr, "read %lld of %lld tracks\n", qlonglong(loaded.size()), qlonglong(items.size()));
        return result;
    }
    print("library_all_tags", milliseconds(timer), "ms");

    const MusicTrack sample = *library.track(items.last());
    const QString expectedTitle = QStringLiteral("Song number %1").arg(count - 1, 5, 10, QChar(u'0'));
    if (sample.title != expectedTitle || sample.artwork.isEmpty() || sample.totalTime == 0) {
        std::fprintf(stderr, "tags not read: %s\n", qPrintable(sample.title));
        return 1;
    }
    return 0;
}
