#pragma once

#include "platform/AudioInputFormat.h"
#include "services/devices/VelkRecordingSettings.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

class NamedPipeWriter;
class ToolRunner;

// Writes a recording to its file while it is being made: ffmpeg, run through
// the tool runner like every other tool run, reads the samples from a named
// pipe and encodes them as they come (see recordingArguments()).
//
// The output file is claimed before ffmpeg starts: a file already there is
// refused (ended() then reports "Output file already exists"), and a run that
// fails removes the file it began. Used on the main thread.
class RecordingEncoder : public QObject
{
    Q_OBJECT

public:
    explicit RecordingEncoder(ToolRunner& runner, QObject* parent = nullptr);
    // Stops a run still under way within one tick; its file is then removed.
    ~RecordingEncoder() override;

    // Starts ffmpeg. False, with the reason, when the pipe cannot be made;
    // every later failure comes through ended().
    bool start(const AudioInputFormat& input, VelkAudioFileType fileType,
               const std::optional<VelkRecordingSettings>& settings, const QUrl& output, QString* error = nullptr);

    // Samples in the input format, whole frames; never blocks.
    void write(const QByteArray& pcm);
    // No more samples: ffmpeg finishes the file and ends.
    void finish();

    // From start() until ended().
    bool isRunning() const { return running_; }

signals:
    // ffmpeg has ended: with an empty failure when the file is complete,
    // otherwise with the reason.
    void ended(bool succeeded, const QString& failure);

private:
    void runEnded(const std::exception_ptr& error);

    ToolRunner& runner_;
    NamedPipeWriter* pipe_ = nullptr;
    bool running_ = false;
};
