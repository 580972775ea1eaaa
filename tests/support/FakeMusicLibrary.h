#pragma once

#include "platform/library/MusicLibrary.h"

#include <QHash>
#include <QSet>

// A music library for tests, filled by the test. Details are delivered when
// the test says so, so a test sees the library before and after its tags are
// read, as the real one shows them. It is complete from the start, unless the
// test makes it one still being read and hands it its tracks and playlists
// bit by bit, as the real one gets them from the disk.
class FakeMusicLibrary final : public MusicLibrary
{
    Q_OBJECT

public:
    // Adds a track to the whole library (and to the table of known tracks). Its
    // details count as loaded when it says so.
    void addTrack(const MusicTrack& track);
    // Adds a playlist; tracks it names that were not added are added too, known
    // but outside the whole library.
    void addPlaylist(const MusicPlaylist& playlist, const QList<MusicTrack>& tracksOnlyHere = {});
    // Replaces what is known of a track and announces it, as a finished read does.
    void deliverDetails(const MusicTrack& track);

    // Makes the library one still being read.
    void beginLoading();
    // Puts tracks into the whole library, or a playlist among the playlists,
    // at a place, and announces it, as a batch read does.
    void insertTracks(qsizetype at, const QList<MusicTrack>& tracks);
    void insertPlaylist(qsizetype at, const MusicPlaylist& playlist);
    // Ends the reading, as the real library does: failed() first when given a reason.
    void endLoading(const std::optional<QString>& failure = std::nullopt);

    QList<MusicPlaylist> allPlaylists() const override;
    QList<MusicTrackId> allMediaItems() const override;
    std::optional<MusicTrack> track(const MusicTrackId& id) const override;
    // Only records what was asked.
    void loadDetails(const QList<MusicTrackId>& ids) override;
    bool isLoading() const override;
    bool isComplete() const override;
    // Counts the calls that stopped a reading.
    void stopLoading() override;

    // Every loadDetails() call, in order.
    QList<QList<MusicTrackId>> detailRequests;
    int stops = 0;

    // A track with a local file at the path, its title and duration.
    static MusicTrack makeTrack(const QString& path, const QString& title, quint64 totalTime = 0);

    // Makes MusicLibrary::open() hand out what the factory makes, or fail with
    // the description; uninstall() restores the music folder.
    static void installOpener(std::function<std::unique_ptr<MusicLibrary>()> factory);
    static void installFailingOpener(const QString& errorDescription);
    static void uninstall();

private:
    QList<MusicTrackId> allItems_;
    // The same, to add large libraries without searching the list each time.
    QSet<MusicTrackId> inAllItems_;
    QList<MusicPlaylist> playlists_;
    QHash<MusicTrackId, MusicTrack> tracks_;
    bool loading_ = false;
    bool complete_ = true;
};
