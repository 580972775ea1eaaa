// How long a large music folder takes to show in the music-library browser:
// from asking for the sheet until it is on screen, until its track list holds
// every file (names only), the longest time the event loop could not run
// meanwhile, and then until the first tags arrive and until every track's
// tags and artwork are read. Builds a library of small tagged files first
// (20,000 unless a count is given), from one file made by ffmpeg and copied
// with a different title each.
#include "platform/library/MusicFolder.h"
#include "platform/library/MusicLibrary.h"
#include "uikit/VelkFlag.h"
#include "uikit/library/VelkMusicImporterModifier.h"
#include "uikit/library/VelkMusicLibrary.h"
#include "uikit/library/VelkMusicLibraryView.h"
#include "uikit/library/VelkMusicPlayListView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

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

// The longest time between two turns of the event loop while it is measured.
class StallMeter
{
public:
    StallMeter()
    {
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, milliseconds(sinceLast_));
            sinceLast_.restart();
        });
    }
    void start()
    {
        sinceLast_.start();
        tick_.start();
    }
    // The gap that is still open counts too: a loop blocked since the last
    // turn is stalled.
    double longest() const { return std::max(longest_, milliseconds(sinceLast_)); }

private:
    QTimer tick_;
    QElapsedTimer sinceLast_;
    double longest_ = 0;
};

bool processUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.hasExpired(timeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    MusicFolder::setOverride(root);

    QWidget host;
    host.resize(1000, 700);
    host.show();
    processUntil([] { return false; }, 100);

    StallMeter stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    // The browser's state opens the library when it is made, as the program's
    // shared one does with the first sheet shown.
    auto* library = new VelkMusicLibrary(&app);
    VelkFlag flag;
    auto* presented = new VelkMusicImporterModifier(&host, flag.binding(), true, [](const QList<QUrl>&) {}, library);
    flag.setValue(true);
    if (!presented->sheet() || !presented->sheet()->isVisible()) {
        std::fprintf(stderr, "the sheet is not shown\n");
        return 1;
    }
    print("library_sheet_shown", milliseconds(timer), "ms");

    auto* view = qobject_cast<VelkMusicLibraryView*>(presented->sheet()->content());
    auto rows = [&] { return view && view->trackList() ? view->trackList()->model()->rowCount() : 0; };
    if (!processUntil([&] { return rows() == count; }, 600000)) {
        std::fprintf(stderr, "listed %d of %d files\n", rows(), count);
        return 1;
    }
    print("library_lists_full", milliseconds(timer), "ms");
    print("library_longest_stall", stalls.longest(), "ms");

    MusicLibrary& tracks = *library->library();
    const QList<MusicTrackId> items = tracks.allMediaItems();
    // The rows on screen may have had theirs read already.
    QSet<MusicTrackId> loaded;
    for (const MusicTrack& track : tracks.tracks(items)) {
        if (track.detailsLoaded)
            loaded.insert(track.id);
    }
    timer.restart();
    bool firstSeen = false;
    QObject::connect(&tracks, &MusicLibrary::tracksChanged, [&](const QList<MusicTrackId>& ids) {
        if (!firstSeen) {
            firstSeen = true;
            print("library_first_tags", milliseconds(timer), "ms");
        }
        for (const MusicTrackId& id : ids)
            loaded.insert(id);
    });
    tracks.loadDetails(items);
    if (!processUntil([&] { return loaded.size() == items.size(); }, 600000)) {
        std::fprintf(stderr, "read %lld of %lld tracks\n", qlonglong(loaded.size()), qlonglong(items.size()));
        return 1;
    }
    print("library_all_tags", milliseconds(timer), "ms");

    const MusicTrack sample = *tracks.track(items.last());
    const QString expectedTitle = QStringLiteral("Song number %1").arg(count - 1, 5, 10, QChar(u'0'));
    if (sample.title != expectedTitle || sample.artwork.isEmpty() || sample.totalTime == 0) {
        std::fprintf(stderr, "tags not read: %s\n", qPrintable(sample.title));
        return 1;
    }
    flag.setValue(false);
    return 0;
}
