#include "platform/library/MusicFolderLoader.h"

#include "platform/library/MusicFolder.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <mutex>
#include <thread>

namespace {
// The first batch goes out soon, so the first rows show while the walk goes
// on; later ones gather longer, so a large folder does not flood the
// receiver's thread with calls.
constexpr int firstBatchMs = 30;
constexpr int batchAgeMs = 150;
} // namespace

struct MusicFolderChannel
{
    // Held while a call is queued and while stopping, so that the receiver is
    // never posted to once stop() has returned.
    std::mutex mutex;
    // Raised on the receiver's thread only.
    std::atomic<bool> stopped = false;
    QObject* receiver = nullptr;
    MusicFolderLoader::OnBatch onBatch;
    MusicFolderLoader::OnEnd onEnd;
};

namespace {

using SharedChannel = std::shared_ptr<MusicFolderChannel>;

// The walk's side: gathers what it finds into batches and ends when told to.
class BatchingVisitor final : public MusicFolderScanner::Visitor
{
public:
    explicit BatchingVisitor(SharedChannel channel) : channel_(std::move(channel)) {}

    void found(MusicFolderScanner::Kind kind, ScannedFile file) override
    {
        if (kind == MusicFolderScanner::Kind::audioFile) {
            batch_.audioFiles.append(std::move(file));
        } else if (std::optional<ScannedPlaylist> playlist = ScannedPlaylist::read(file, stopped())) {
            batch_.playlists.append(std::move(*playlist));
        }
        if (batch_.audioFiles.size() + batch_.playlists.size() >= MusicFolderLoader::batchMostFiles)
            send();
    }

    bool goOn() override
    {
        if (stopped().load(std::memory_order_relaxed))
            return false;
        if (due_.hasExpired()) {
            send();
            due_.setRemainingTime(batchAgeMs);
        }
        return true;
    }

    void send()
    {
        if (batch_.audioFiles.isEmpty() && batch_.playlists.isEmpty())
            return;
        deliver([batch = std::exchange(batch_, {})](MusicFolderChannel& channel) mutable {
            channel.onBatch(std::move(batch));
        });
    }

    void end(const std::optional<QString>& failure)
    {
        deliver([failure](MusicFolderChannel& channel) { channel.onEnd(failure); });
    }

    const std::atomic<bool>& stopped() const { return channel_->stopped; }

private:
    template <typename Call>
    void deliver(Call call)
    {
        std::lock_guard lock(channel_->mutex);
        if (channel_->stopped)
            return;
        // A stop between now and the call's turn drops it there; events still
        // queued for a receiver that goes are dropped with it.
        QMetaObject::invokeMethod(
            channel_->receiver,
            [channel = channel_, call = std::move(call)]() mutable {
                if (!channel->stopped)
                    call(*channel);
            },
            Qt::QueuedConnection);
    }

    SharedChannel channel_;
    MusicFolderBatch batch_;
    QDeadlineTimer due_{firstBatchMs};
};

void walkFolder(const SharedChannel& channel, const std::optional<QString>& folder)
{
    BatchingVisitor visitor(channel);
    if (std::optional<QString> reason = MusicFolder::unavailableReason(folder)) {
        visitor.end(reason);
        return;
    }
    MusicFolderScanner::walk(*folder, visitor);
    if (visitor.stopped())
        return;
    visitor.send();
    visitor.end(std::nullopt);
}

} // namespace

MusicFolderLoader::MusicFolderLoader(const std::optional<QString>& folder, QObject* receiver, OnBatch onBatch,
                                     OnEnd onEnd)
    : channel_(std::make_shared<MusicFolderChannel>())
{
    channel_->receiver = receiver;
    channel_->onBatch = std::move(onBatch);
    channel_->onEnd = std::move(onEnd);
    // Detached: the thread holds its own share of the channel and ends by
    // itself once the walk is over or the flag is up.
    std::thread([channel = channel_, folder] { walkFolder(channel, folder); }).detach();
}

MusicFolderLoader::~MusicFolderLoader()
{
    stop();
}

void MusicFolderLoader::stop()
{
    std::lock_guard lock(channel_->mutex);
    channel_->stopped = true;
}
