/*
 * Plays a source's samples through PulseAudio in asynchronous steps on a threaded main loop.
 * open() merely begins the connection; contextStateChanged() creates the stream once the context
 * is ready, streamStateChanged() reports the start, and streamWants() moves samples from the
 * source into the server's buffer on request. These callbacks run on the loop's thread with its
 * lock already held, so neither they nor the helpers they call take it, while the main thread's
 * suspend(), resume() and heardMicroseconds() guard the shared state with LoopLock.
 */
#include "platform/audio/PulseAudioOutput.h"

#include "platform/audio/AudioOutputSource.h"
#include "platform/audio/PulseChannelMap.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <cmath>
#include <limits>

namespace {

// Holds the loop's lock for a scope.
class LoopLock
{
public:
    // For the main thread only: PulseAudio forbids taking this lock on the loop's own thread,
    // where it is already held during callbacks.
    explicit LoopLock(pa_threaded_mainloop* loop)
        : loop_(loop)
    {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

QString serverError(pa_context* context)
{
    return QString::fromUtf8(pa_strerror(pa_context_errno(context)));
}

QString unreachable(pa_context* context)
{
    return QStringLiteral("The sound server cannot be reached: ") + serverError(context);
}

// NE stands for the machine's native byte order, so samples go out as they lie in memory.
pa_sample_format_t sampleFormat(PcmFormat::SampleType type)
{
    return type == PcmFormat::SampleType::int16 ? PA_SAMPLE_S16NE : PA_SAMPLE_FLOAT32NE;
}

// Dropping the reference does not cancel the operation; it still runs to its end. The pointer is
// null when the request could not be made.
void forget(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

// A failed connect() destroys the half-built output here, and its destructor releases whatever had
// been set up by then. The source is kept by reference and read from the loop's thread, so it must
// outlive the returned output.
std::unique_ptr<PulseAudioOutput> PulseAudioOutput::open(AudioOutputSource& source, double latencySeconds,
                                                         Listener listener, QString* error)
{
    std::unique_ptr<PulseAudioOutput> output(new PulseAudioOutput(source, latencySeconds, std::move(listener)));
    if (!output->connect(error))
        return nullptr;
    return output;
}

PulseAudioOutput::PulseAudioOutput(AudioOutputSource& source, double latencySeconds, Listener listener)
    : source_(source)
    , latencySeconds_(latencySeconds)
    , listener_(std::make_shared<Listener>(std::move(listener)))
{
}

PulseAudioOutput::~PulseAudioOutput()
{
    // Reports already on their way find nothing to call.
    *listener_ = Listener{};
    if (!loop_)
        return;
    {
        // The lock must be released before the loop is stopped below: stopping waits for the
        // loop's thread, which needs the lock to finish.
        const LoopLock lock(loop_);
        if (stream_) {
            // The callbacks go first, because disconnecting changes the state and would otherwise
            // call back into an object being destroyed.
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseAudioOutput::connect(QString* error)
{
    const auto failWith = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The loop's thread does not run until the end of this method, so the context is set up here
    // without the lock.
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return failWith(QStringLiteral("The sound server's connection cannot be set up"));
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), name.constData(), properties);
    pa_proplist_free(properties);
    if (!context_)
        return failWith(QStringLiteral("The sound server's connection cannot be set up"));
    // Set before connecting, so that no change of state is missed. A successful connect call means
    // only that the attempt has begun; its outcome arrives in contextStateChanged().
    pa_context_set_state_callback(context_, &PulseAudioOutput::contextStateChanged, this);
    // A server is used when one runs; starting one is not ours to do.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return failWith(unreachable(context_));
    if (pa_threaded_mainloop_start(loop_) < 0)
        return failWith(QStringLiteral("The sound server's connection cannot be set up"));
    return true;
}

void PulseAudioOutput::suspend()
{
    // The wish is recorded even when there is no stream yet: openStream() reads it when it creates
    // one, and applyCork() catches up once the stream is ready.
    const LoopLock lock(loop_);
    suspended_ = true;
    applyCork();
}

void PulseAudioOutput::resume()
{
    const LoopLock lock(loop_);
    suspended_ = false;
    applyCork();
}

std::optional<qint64> PulseAudioOutput::heardMicroseconds() const
{
    const LoopLock lock(loop_);
    if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY)
        return std::nullopt;
    // The call fails while no timing information has arrived yet, which gives nothing rather than
    // a misleading 0. The range check keeps the unsigned time from turning negative in the
    // conversion.
    pa_usec_t heard = 0;
    if (pa_stream_get_time(stream_, &heard) < 0 || heard > pa_usec_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(heard);
}

void PulseAudioOutput::openStream()
{
    const PcmFormat& format = source_.format();
    const pa_sample_spec streamFormat{sampleFormat(format.sampleType), uint32_t(format.sampleRate),
                                      uint8_t(format.channelCount)};
    const pa_channel_map map = pulseChannelMap(format.channelCount);
    stream_ = pa_stream_new(context_, "Playback", &streamFormat, &map);
    if (!stream_) {
        fail(QStringLiteral("The sound server refused the playback: ") + serverError(context_));
        return;
    }
    pa_stream_set_state_callback(stream_, &PulseAudioOutput::streamStateChanged, this);
    pa_stream_set_write_callback(stream_, &PulseAudioOutput::streamWants, this);

    // The server keeps about the latency asked for ahead of what is heard;
    // the rest is the server's to choose.
    constexpr uint32_t serversChoice = std::numeric_limits<uint32_t>::max();
    // Rounded up to whole frames before converting to bytes, so the target never splits a frame.
    // For example, 0.25 s at 11025 Hz is 2756.25, hence 2757 frames, and with 16-bit stereo at 4
    // bytes a frame 11028 bytes.
    const double frames = std::ceil(latencySeconds_ * format.sampleRate);
    pa_buffer_attr buffer{serversChoice, uint32_t(frames) * uint32_t(format.bytesPerFrame()), serversChoice,
                          serversChoice, serversChoice};
    // A playback suspended before this point starts corked, so nothing is heard of it until
    // resume(). Noting it in streamCorked_ keeps applyCork() from sending the same request again.
    streamCorked_ = suspended_;
    // Automatic updates fetch the timing from the server regularly, and interpolation lets
    // heardMicroseconds() advance between them.
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                                         | PA_STREAM_ADJUST_LATENCY | (streamCorked_ ? PA_STREAM_START_CORKED : 0));
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0)
        fail(QStringLiteral("The sound server refused the playback: ") + serverError(context_));
}

// Brings the server in line with suspended_, sending a request only when the two differ. Called
// with the loop's lock held, either by the main thread or within a callback.
void PulseAudioOutput::applyCork()
{
    // A stream still being set up is corked once it is ready.
    if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY || streamCorked_ == suspended_)
        return;
    streamCorked_ = suspended_;
    forget(pa_stream_cork(stream_, streamCorked_ ? 1 : 0, nullptr, nullptr));
}

void PulseAudioOutput::fail(const QString& reason)
{
    // One loss can show up several times, for instance as a failed stream and then a failed
    // context; the first reason is the one told.
    if (failed_)
        return;
    failed_ = true;
    report([reason](const Listener& listener) {
        if (listener.failed)
            listener.failed(reason);
    });
}

// Queues the call on the application's thread, so a listener runs from the event loop and without
// the loop's lock, and may itself call suspend() or resume(). The queued call holds its own share
// of the listener, which therefore stays valid after the output is gone.
void PulseAudioOutput::report(std::function<void(const Listener&)> call)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application, [listener = listener_, call = std::move(call)] { call(*listener); }, Qt::QueuedConnection);
}

void PulseAudioOutput::contextStateChanged(pa_context* context, void* output)
{
    auto* self = static_cast<PulseAudioOutput*>(output);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        self->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // A server that goes away takes the stream with it.
        self->fail(self->stream_ ? QStringLiteral("The sound server stopped playing: ") + serverError(context)
                                 : unreachable(context));
        break;
    default:
        break;
    }
}

void PulseAudioOutput::streamStateChanged(pa_stream* stream, void* output)
{
    auto* self = static_cast<PulseAudioOutput*>(output);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        // Picks up a suspend() or resume() that came while the stream was being set up, when
        // applyCork() could not act yet.
        self->applyCork();
        self->report([](const Listener& listener) {
            if (listener.started)
                listener.started();
        });
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        self->fail(QStringLiteral("The sound server stopped playing: ") + serverError(self->context_));
        break;
    default:
        break;
    }
}

void PulseAudioOutput::streamWants(pa_stream* stream, size_t bytes, void* output)
{
    auto* self = static_cast<PulseAudioOutput*>(output);
    void* data = nullptr;
    // The size is both request and answer: the buffer handed out may differ from what was asked,
    // so the source is bounded by the updated value.
    size_t size = bytes;
    if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
        return;
    const qsizetype filled = self->source_.read(static_cast<char*>(data), qsizetype(size));
    // With nothing to play, the buffer that was begun has to be given back rather than written.
    if (filled <= 0) {
        pa_stream_cancel_write(stream);
        return;
    }
    // Only the bytes the source filled are sent, appended after what was written before.
    pa_stream_write(stream, data, size_t(filled), nullptr, 0, PA_SEEK_RELATIVE);
}
