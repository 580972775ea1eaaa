#pragma once

#include "platform/library/MusicLibraryId.h"
#include "platform/library/TrackTags.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// The tags of one track, as read.
struct LoadedTrackDetails
{
    MusicTrackId id;
    TrackTags tags;
};

// Reads the tags of queued files on a few threads of its own (so a long tool
// run elsewhere never holds it up), the most recently asked-for first, and
// hands the results to its own thread in batches.
class TrackDetailsLoader : public QObject
{
    Q_OBJECT

public:
    struct Job
    {
        MusicTrackId id;
        QString path;
    };

    explicit TrackDetailsLoader(QObject* parent = nullptr);
    // Drops what is still queued and waits for the files being read.
    ~TrackDetailsLoader() override;

    TrackDetailsLoader(const TrackDetailsLoader&) = delete;
    TrackDetailsLoader& operator=(const TrackDetailsLoader&) = delete;

    // Puts the jobs before everything queued, keeping their order. A job
    // already queued moves up; one being read is not read again.
    void enqueue(const QList<Job>& jobs);

signals:
    // Results, on the loader's thread.
    void loaded(const QList<LoadedTrackDetails>& details);

private:
    struct Queue;
    void work();

    std::unique_ptr<Queue> queue_;
};
