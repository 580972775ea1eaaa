/*
 * Hands out capture streams whose samples and failures come from the test. The caller owns each
 * stream, while the owner keeps a plain pointer to the one opened last, which that stream's
 * destructor clears. Feeding and failing go through this pointer and do nothing when it is null.
 * The destructor uses the owner, so the owner must outlive its streams.
 */
#include "support/FakeAudioInputs.h"

class FakeAudioInputs::Stream final : public AudioInputStream
{
public:
    Stream(FakeAudioInputs& owner, AudioInputFormat format, DataHandler onData, FailureHandler onFailure)
        : owner_(owner)
        , format_(format)
        , onData_(std::move(onData))
        , onFailure_(std::move(onFailure))
    {
    }
    ~Stream() override
    {
        // An older stream destroyed after a newer one was opened must not clear the pointer to the
        // newer one.
        if (owner_.current_ == this)
            owner_.current_ = nullptr;
    }

    AudioInputFormat format() const override { return format_; }

    void feed(const QByteArray& pcm)
    {
        if (!failed_ && onData_)
            onData_(pcm);
    }
    void fail(const QString& reason)
    {
        // Set before the handler runs, so samples fed from inside it are already dropped.
        failed_ = true;
        if (onFailure_)
            onFailure_(reason);
    }

private:
    FakeAudioInputs& owner_;
    AudioInputFormat format_;
    DataHandler onData_;
    FailureHandler onFailure_;
    bool failed_ = false;
};

FakeAudioInputs::FakeAudioInputs() = default;

FakeAudioInputs::~FakeAudioInputs() = default;

std::unique_ptr<AudioInputStream> FakeAudioInputs::open(const QByteArray& deviceId, const AudioInputFormat& format,
                                                        DataHandler onData, FailureHandler onFailure, QString* error)
{
    calls.append(QStringLiteral("open %1 %2/%3/%4")
                     .arg(QString::fromUtf8(deviceId))
                     .arg(format.sampleRate)
                     .arg(format.channelCount)
                     .arg(format.bitsPerSample()));
    // The call is logged by now, so a refused open shows in the log too, and current_ keeps its
    // earlier value.
    if (!openError.isEmpty()) {
        if (error)
            *error = openError;
        return nullptr;
    }
    auto stream = std::make_unique<Stream>(*this, format, std::move(onData), std::move(onFailure));
    current_ = stream.get();
    return stream;
}

void FakeAudioInputs::announceChange()
{
    // Calls a copy, so the handler may replace or clear changed_ while it runs.
    if (const std::function<void()> changed = changed_)
        changed();
}

void FakeAudioInputs::feed(const QByteArray& pcm)
{
    if (current_)
        current_->feed(pcm);
}

void FakeAudioInputs::fail(const QString& reason)
{
    if (current_)
        current_->fail(reason);
}

bool FakeAudioInputs::isCapturing() const
{
    return current_ != nullptr;
}

AudioInputFormat FakeAudioInputs::capturedFormat() const
{
    return current_ ? current_->format() : AudioInputFormat{};
}

AudioInputDevice fakeInputDevice(const QByteArray& id, const QString& name, const QList<AudioInputFormat>& formats,
                                 const QString& modelID)
{
    AudioInputDevice device;
    device.id = id;
    device.localizedName = name;
    device.modelID = modelID;
    device.formats = formats;
    // value(0) gives a default-constructed format for an empty list, where indexing would be out
    // of range.
    device.activeFormat = formats.value(0);
    return device;
}
