#pragma once

#include "platform/AudioInputs.h"
#include "services/devices/AudioStreamBasicDescription.h"
#include "services/devices/RecordingLimits.h"
#include "services/devices/VelkAudioDeviceConfig.h"
#include "services/devices/VelkRecordingSettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class RecordingEncoder;
class ToolRunner;
class VelkAudioDeviceMgr;

// Records sound from one audio input straight into a file. The recorder picks
// one of the device's formats, derives the file type and the encoder settings
// from a VelkAudioDeviceConfig, and offers start, pause, resume, finish and
// reset, with the recorded length, live channel levels and the file size.
//
// The samples come from a capture of the input (AudioInputs) and go to
// ffmpeg, which writes the file as they come (RecordingEncoder). Pausing stops
// handing samples on; levels, length and the limits are reckoned from the
// samples handed on. Everything runs on the main thread.
class VelkAudioRecorder : public QObject
{
    Q_OBJECT

public:
    enum class State { ready, recording, paused, finished };
    Q_ENUM(State)

    // How the output reports the end of a file it could not write as asked.
    struct RecordingError
    {
        QString description;
        // Whether the file was still finished and is usable (a recording
        // ended at a limit, say); unknown counts as not.
        std::optional<bool> successfullyFinished;
    };

    // The quality level asked of AAC at a variable bit rate: high.
    static constexpr int variableBitRateQuality = 96;

    // A recorder of the shared device manager's inputs, encoding with the
    // program's tool runner.
    explicit VelkAudioRecorder(QObject* parent = nullptr);
    VelkAudioRecorder(VelkAudioDeviceMgr& devices, ToolRunner& runner, RecordingLimits limits = {},
                      QObject* parent = nullptr);
    ~VelkAudioRecorder() override;

    State state() const { return state_; }
    // Whether the last recording ended usable.
    bool success() const { return success_; }
    // The file being or last recorded.
    std::optional<QUrl> outputURL() const { return outputURL_; }

    // Seconds recorded (pauses not counted); 0 without a recording.
    double length() const;
    // One entry per channel, keyed "1", "2", ...: the average power of the
    // last samples captured, in dB; -160 once the capture has stopped; empty
    // without a recording.
    QHash<QString, float> currentLevels() const;
    // outputURL() once the recording has finished successfully.
    std::optional<QUrl> validOutputURL() const;
    // The size of the file at outputURL() on disk; nothing without one.
    std::optional<qint64> fileSize() const;

    // The formats of the named device, higher sample rate first, then more
    // channels, then more bits; equal ones keep the device's order. Empty
    // for a device that is not listed.
    QList<AudioStreamBasicDescription> supportedFormats(const QString& deviceName) const;
    // The format at that position of supportedFormats().
    std::optional<AudioStreamBasicDescription> currentFormat(const QString& deviceName, qint64 formatIndex) const;
    // AIFF for aiff, WAVE for wav, M4A for every other output format.
    static VelkAudioFileType fileType(const VelkAudioDeviceConfig& config);
    // Linear PCM of the device format's depth (not float; big-endian for
    // AIFF) for aiff and wav; AAC at the constant bit rate, or at quality 96
    // with a variable one, for every other format. Nothing when the format
    // index is not a position of the device's format list: the output then
    // keeps its own defaults.
    std::optional<VelkRecordingSettings> audioSettings(const QString& deviceName,
                                                       const VelkAudioDeviceConfig& config) const;

    // While ready: records the configured device into the file. A device that
    // is not listed or refuses to record leaves the recorder ready; a file
    // already at the URL ends the recording as failed.
    void start(const VelkAudioDeviceConfig& config, const QUrl& outputURL);
    void pause();
    void resume();
    // Ends the recording; the state becomes finished once the file is written.
    void finish();
    // Back to ready from any state, ending a recording under way first.
    void reset();

    // The output has finished writing its file: nothing when all went well.
    // An error counts as a success only when it says the recording still
    // finished successfully; any other is logged as "Recording failed: " + its
    // description. The state changes later, from the event loop, and only
    // while recording or paused.
    void fileOutputDidFinish(const std::optional<RecordingError>& error);

private:
    struct Session;

    bool configureSession(const VelkAudioDeviceConfig& config, const QUrl& outputURL);
    void inputData(const QByteArray& pcm);
    void endOnItsOwn(const QString& reason);
    void outputEnded(bool succeeded, const QString& failure);
    bool isCurrentInput(quint64 serial) const;
    void stopInput();

    VelkAudioDeviceMgr& devices_;
    ToolRunner& runner_;
    RecordingLimits limits_;
    State state_ = State::ready;
    bool success_ = false;
    std::optional<QUrl> outputURL_;
    std::unique_ptr<Session> session_;
    quint64 lastSessionSerial_ = 0;
    // Captures stopped from inside their own handlers; they go from the event loop.
    std::vector<std::unique_ptr<AudioInputStream>> stoppedInputs_;
};
