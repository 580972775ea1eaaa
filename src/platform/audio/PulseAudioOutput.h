#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class AudioOutputSource;
struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// One playback on the sound server's default output (PulseAudio, or
// PipeWire's server for PulseAudio programs). Every playback connects to the
// server afresh, so a server that restarted, or that came up after the
// program, is found by the next playback. The server pulls what it plays from
// the source on the connection's own thread, so a busy main thread leaves no
// gap in the sound.
//
// What becomes known later comes to the main thread through the listener:
// `started` once the server plays the stream, `failed` with the reason when
// the server cannot be reached or lets the stream go (a server that quits or
// restarts). After `failed` nothing more is played or reported.
//
// Made, used and destroyed on the main thread, which needs an event loop for
// the listener; nothing is reported once the output is destroyed, and the
// listener must not destroy it.
class PulseAudioOutput final
{
public:
    struct Listener
    {
        std::function<void()> started;
        std::function<void(const QString& reason)> failed;
    };

    // Begins connecting, to play the source's format with about
    // `latencySeconds` between a frame handed over and the frame heard.
    // Nothing, with the reason in *error, when not even that can begin.
    static std::unique_ptr<PulseAudioOutput> open(AudioOutputSource& source, double latencySeconds,
                                                  Listener listener, QString* error = nullptr);
    ~PulseAudioOutput();

    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    // Holds and resumes the playback, keeping what the server already has.
    void suspend();
    void resume();

    // Microseconds of the stream heard so far (the first frame handed over
    // is heard at 0); nothing until the server has told.
    std::optional<qint64> heardMicroseconds() const;

private:
    PulseAudioOutput(AudioOutputSource& source, double latencySeconds, Listener listener);

    bool connect(QString* error);
    void openStream();
    void applyCork();
    void fail(const QString& reason);
    void report(std::function<void(const Listener&)> call);

    static void contextStateChanged(pa_context* context, void* output);
    static void streamStateChanged(pa_stream* stream, void* output);
    static void streamWants(pa_stream* stream, size_t bytes, void* output);

    AudioOutputSource& source_;
    const double latencySeconds_;
    // Shared with the reports on their way to the main thread, which do
    // nothing once it is cleared.
    std::shared_ptr<Listener> listener_;

    pa_threaded_mainloop* loop_ = nullptr;
    // Under the loop's lock from here on.
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // What the owner asked for, and what the server was told.
    bool suspended_ = false;
    bool streamCorked_ = false;
    // Only the first failure is reported.
    bool failed_ = false;
};
