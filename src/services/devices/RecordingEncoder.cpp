#include "services/devices/RecordingEncoder.h"

#include "core/FutureError.h"
#include "core/FutureWatch.h"
#include "services/devices/NamedPipeWriter.h"
#include "services/devices/RecordingArguments.h"
#include "services/tools/FFMpegService.h"
#include "services/tools/OutputRuns.h"
#include "services/tools/ToolTick.h"

RecordingEncoder::RecordingEncoder(ToolRunner& runner, QObject* parent)
    : QObject(parent)
    , runner_(runner)
{
}

RecordingEncoder::~RecordingEncoder()
{
    // The pipe goes first: a run still waiting for it is let in and sees its end.
    delete pipe_;
    pipe_ = nullptr;
}

bool RecordingEncoder::start(const AudioInputFormat& input, VelkAudioFileType fileType,
                             const std::optional<VelkRecordingSettings>& settings, const QUrl& output,
                             QString* error)
{
    if (running_ || pipe_) {
        if (error)
            *error = QStringLiteral("The recording has already started");
        return false;
    }
    auto* pipe = new NamedPipeWriter(this);
    if (!pipe->create(error)) {
        delete pipe;
        return false;
    }
    pipe_ = pipe;
    running_ = true;

    const auto arguments = [input, pipe = pipe_->path(), fileType, settings](const QUrl& target) {
        return recordingArguments(input, pipe, fileType, settings, target);
    };
    // Tied to this object: once it is gone, the run stops at its next tick and
    // its end reaches nobody. Written in place: the recorder watches the
    // file's size at its name while it grows.
    const QFuture<void> run = FFMpegService::writeOutput(
        {}, output, OutputFileClaim::Existing::refuse, arguments,
        tickOwnedBy(this), runner_, {}, OutputFileClaim::Writing::inPlace);
    whenFinished(run, this, [this](const QFuture<void>& done) { runEnded(FutureError::errorOf(done)); });
    return true;
}

void RecordingEncoder::write(const QByteArray& pcm)
{
    if (running_ && pipe_)
        pipe_->write(pcm);
}

void RecordingEncoder::finish()
{
    if (running_ && pipe_)
        pipe_->close();
}

void RecordingEncoder::runEnded(const std::exception_ptr& error)
{
    running_ = false;
    const bool succeeded = !error;
    const QString failure = error ? FutureError::description(error) : QString();
    // Nothing more can reach a run that has ended.
    delete pipe_;
    pipe_ = nullptr;
    emit ended(succeeded, failure);
}
