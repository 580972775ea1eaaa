#pragma once

#include "platform/library/MusicFolderScanner.h"
#include "platform/library/ScannedPlaylist.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;
struct MusicFolderChannel;

// What a walk of the music folder found since its last batch.
struct MusicFolderBatch
{
    QList<ScannedFile> audioFiles;
    QList<ScannedPlaylist> playlists;
};

// Reads the music folder on a thread of its own and hands what it finds to
// the receiver's thread in batches, by queued calls: the first soon after it
// starts, then one every fraction of a second, so lists fill as the walk goes
// and the receiver's thread never waits for the disk. The end comes last,
// with why the folder could not be read when it could not.
//
// Nobody waits for the thread, not even at exit: stopping (or destroying the
// loader) only raises a flag that the walk looks at between entries, so a
// stalled disk never holds up the program. After stop(), nothing more is
// delivered, also what was already on its way.
class MusicFolderLoader
{
public:
    // How many files and playlists a batch holds at most: no more than the
    // receiver's thread takes in without a pause that shows.
    static constexpr qsizetype batchMostFiles = 2048;

    using OnBatch = std::function<void(MusicFolderBatch batch)>;
    using OnEnd = std::function<void(const std::optional<QString>& failure)>;

    // Starts at once. The callbacks run on the receiver's thread, only while
    // the loader is neither stopped nor destroyed; the receiver must outlive
    // the loader.
    MusicFolderLoader(const std::optional<QString>& folder, QObject* receiver, OnBatch onBatch, OnEnd onEnd);
    ~MusicFolderLoader();

    MusicFolderLoader(const MusicFolderLoader&) = delete;
    MusicFolderLoader& operator=(const MusicFolderLoader&) = delete;

    // From the receiver's thread.
    void stop();

private:
    // Shared with the walking thread, which may outlive the loader.
    std::shared_ptr<MusicFolderChannel> channel_;
};
