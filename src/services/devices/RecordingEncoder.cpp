#include "services/devices/RecordingEncoder.h"

#include "core/FutureError.h"
#include "services/devices/NamedPipeWriter.h"
#include "services/devices/RecordingArguments.h"
#include "services/tools/FFMpegService.h"
#include "services/tools/OutputFileClaim.h"
#include "services/tools/ToolTick.h"

#include <QtConcurrent>

RecordingEncoder::RecordingEncoder(ToolRunner& runner, QObject* parent)
    : QObject(parent)
    , runner_(runner)
{
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &RecordingEncoder::runEnded);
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

    const QStringList arguments = recordingArguments(input, pipe_->path(), fileType, settings, output);
    // Tied to this object: once it is gone, the run stops at its next tick.
    const ToolTick tick = tickOwnedBy(this);
    ToolRunner* runner = &runner_;
    watcher_.setFuture(QtConcurrent::run([runner, arguments, output, tick] {
        OutputFileClaim claim(output, OutputFileClaim::Existing::refuse);
        FFMpegService::run(QStringLiteral("ffmpeg"), arguments, tick, *runner);
        claim.keep();
    }));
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

void RecordingEncoder::runEnded()
{
    running_ = false;
    bool succeeded = true;
    QString failure;
    try {
        watcher_.future().waitForFinished();
    } catch (...) {
        succeeded = false;
        failure = FutureError::description(std::current_exception());
    }
    // Nothing more can reach a run that has ended.
    delete pipe_;
    pipe_ = nullptr;
    emit ended(succeeded, failure);
}
