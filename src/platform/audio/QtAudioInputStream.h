#pragma once

#include "platform/AudioInputs.h"

#include <QAudioDevice>
#include <QByteArray>

#include <memory>

class QAudioSource;
class QIODevice;
class QObject;

// A capture through a Qt audio source in push mode: whatever the source has
// read is handed on, in whole frames, from the main thread's event loop.
class QtAudioInputStream final : public AudioInputStream
{
public:
    QtAudioInputStream(const QAudioDevice& device, const AudioInputFormat& format, AudioInputs::DataHandler onData,
                       AudioInputs::FailureHandler onFailure);
    ~QtAudioInputStream() override;

    // Opens the device and starts reading; false with the reason otherwise.
    bool start(QString* error);

    AudioInputFormat format() const override { return format_; }

private:
    void readAvailable();
    void sourceStateChanged();

    AudioInputFormat format_;
    AudioInputs::DataHandler onData_;
    AudioInputs::FailureHandler onFailure_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* reader_ = nullptr;
    // The start of a frame the source has only partly read.
    QByteArray partialFrame_;
    // Receives the source's signals; goes before the source.
    std::unique_ptr<QObject> watcher_;
};
