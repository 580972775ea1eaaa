#pragma once

#include "platform/library/MusicLibraryId.h"

#include "support/FakeBookmarkService.h"
#include "support/FakeMusicLibrary.h"
#include "support/uikit/FakeWorkspace.h"

#include <gtest/gtest.h>

#include <QList>
#include <QUrl>
#include <QWidget>

#include <memory>

class VelkFlag;
class VelkMusicImporterModifier;
class VelkMusicLibrary;
class VelkMusicLibraryView;
class VelkMusicPlayListView;

// A shown host window, a fake library that opening hands out (filled by the
// test before the sheet is shown), granted file access, a recording
// workspace, and a browser sheet that records what its caller is told.
class BrowserFixture : public ::testing::Test
{
public:
    static MusicTrackId trackId(const QString& name);
    // A track with a file, named after it, "/music/<name>.mp3".
    static MusicTrack fileTrack(const QString& name, quint64 totalTime = 0);

protected:
    BrowserFixture();
    ~BrowserFixture() override;

    // What opening the library hands out: the fake, unless a test installs
    // another opener before calling attach().
    FakeMusicLibrary* fake = nullptr;

    // Opens the library (a fresh browser state, as the first sheet of a run
    // does) and attaches a presenter to the host.
    void attach(bool allowMultipleSelection);
    // Raises the flag and answers the sheet's content.
    VelkMusicLibraryView* present();
    // The content of the sheet up now, or null.
    VelkMusicLibraryView* shownView() const;
    VelkMusicPlayListView* trackList() const;

    // The ways a user closes the sheet.
    enum class Closing { cancel, ok, escape, closeButton };
    // Closes the sheet up now that way, and lets it go.
    void closeSheet(Closing way);

    // Clicks the row of the track in the track list, with the keys held.
    void clickTrack(const MusicTrackId& track, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clicks the playlist row with that name ("All Music" included).
    void clickPlaylist(const QString& name);
    // Row titles of the playlist list, and which one is highlighted.
    QStringList playlistTitles() const;
    QString highlightedPlaylist() const;
    // Tracks whose rows are drawn as chosen.
    QList<MusicTrackId> rowsDrawnSelected() const;

    // Lets closed sheets be deleted and queued work run.
    static void settle();

    std::unique_ptr<QWidget> host;
    FakeBookmarkService bookmarks;
    ScopedFakeWorkspace workspace;
    std::unique_ptr<VelkMusicLibrary> library;
    VelkFlag* flag = nullptr;
    VelkMusicImporterModifier* presenter = nullptr;

    // Each call of the caller's callback: the files, and whether the flag was
    // already down.
    QList<QList<QUrl>> dismissals;
    QList<bool> flagDownAtDismissal;
    // Runs inside the caller's callback, after it was recorded.
    std::function<void()> onDismissAlso;

private:
    std::unique_ptr<FakeMusicLibrary> pendingFake_;
};
