/*
 * Records one audio input into a file: a capture delivers samples, a RecordingEncoder writes them,
 * and the recorder tracks state, length, levels and outcome. start() has configureSession() build
 * a Session, after which inputData() writes samples and enforces the limits. finish(), a reached
 * limit or a stopped input ends the capture and finishes the encoder, whose ended signal passes
 * through outputEnded() to fileOutputDidFinish(); that sets the finished state from the event
 * loop. Another start() needs reset() first, because it works in the ready state alone.
 */
#include "services/devices/VelkAudioRecorder.h"

#include "core/VelkLogger.h"
#include "platform/audio/ChannelPower.h"
#include "services/devices/PcmLevels.h"
#include "services/devices/RecordingEncoder.h"
#include "services/devices/VelkAudioDeviceMgr.h"
#include "services/tools/FFMpegService.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

const QString durationLimitReason = QStringLiteral("The recording reached its longest duration");
const QString sizeLimitReason = QStringLiteral("The recording reached its largest file size");

// Must agree with fileType(): the formats named here get PCM settings and need a PCM container,
// while the others get AAC in M4A.
bool isLinearPCM(VelkFormatID format)
{
    return format == VelkFormatID::aiff || format == VelkFormatID::wav;
}

} // namespace

// The capture and the output of the current recording.
struct VelkAudioRecorder::Session
{
    // Tells this session's capture from those of earlier ones.
    quint64 serial = 0;
    // None once the capture has stopped.
    std::unique_ptr<AudioInputStream> input;
    // A child of the recorder.
    RecordingEncoder* output = nullptr;
    AudioInputFormat format;
    VelkAudioFileType fileType = VelkAudioFileType::appleM4A;
    // The smaller of the duration and size limits, fixed when the session is set up.
    qint64 maxFrames = 0;
    qint64 framesWritten = 0;
    // Where the size of an M4A file is next looked at on disk.
    qint64 nextSizeCheck = 0;
    QList<float> levels;
    // Set when the recording ended on its own, at a limit or because the
    // input stopped.
    std::optional<QString> endReason;
};

VelkAudioRecorder::VelkAudioRecorder(QObject* parent)
    : VelkAudioRecorder(VelkAudioDeviceMgr::shared(), FFMpegService::processRunner(), RecordingLimits{}, parent)
{
}

VelkAudioRecorder::VelkAudioRecorder(VelkAudioDeviceMgr& devices, ToolRunner& runner, RecordingLimits limits,
                                     QObject* parent)
    : QObject(parent)
    , devices_(devices)
    , runner_(runner)
    , limits_(limits)
{
}

VelkAudioRecorder::~VelkAudioRecorder() = default;

double VelkAudioRecorder::length() const
{
    if (!session_ || session_->format.sampleRate <= 0)
        return 0.0;
    // Counts written frames, so paused time adds nothing: 96000 frames at 48000 Hz are 2.0
    // seconds.
    return double(session_->framesWritten) / session_->format.sampleRate;
}

QHash<QString, float> VelkAudioRecorder::currentLevels() const
{
    if (!session_)
        return {};
    QHash<QString, float> levels;
    // Once the capture has stopped, the channels read as silence rather than keeping their last
    // levels.
    for (int channel = 0; channel < session_->format.channelCount; ++channel)
        levels.insert(QString::number(channel + 1),
                      session_->input ? session_->levels.value(channel, ChannelPower::silence) : ChannelPower::silence);
    return levels;
}

std::optional<QUrl> VelkAudioRecorder::validOutputURL() const
{
    // A recording that ended at a limit counts as a success too, so its file is returned.
    if (state_ == State::finished && success_)
        return outputURL_;
    return std::nullopt;
}

std::optional<qint64> VelkAudioRecorder::fileSize() const
{
    if (!outputURL_)
        return std::nullopt;
    // Made anew for each call, because QFileInfo caches what it has read and the file grows during
    // a recording.
    const QFileInfo file(outputURL_->toLocalFile());
    if (!file.isFile())
        return std::nullopt;
    return file.size();
}

QList<AudioStreamBasicDescription> VelkAudioRecorder::supportedFormats(const QString& deviceName) const
{
    const std::optional<AudioInputDevice> device = devices_.device(deviceName);
    if (!device)
        return {};
    QList<AudioStreamBasicDescription> formats;
    for (const AudioInputFormat& format : device->formats)
        formats.append(AudioStreamBasicDescription::linearPCM(format));
    // Highest sample rate first, then most channels, then most bits: 48000 Hz/2/16, 96000 Hz/1/24
    // and 48000 Hz/2/24 come out as 96000/1/24, 48000/2/24, 48000/2/16. A configuration's
    // formatIndex points into this order, so another order would change what stored indexes mean.
    std::stable_sort(formats.begin(), formats.end(),
                     [](const AudioStreamBasicDescription& lhs, const AudioStreamBasicDescription& rhs) {
                         if (lhs.mSampleRate != rhs.mSampleRate)
                             return lhs.mSampleRate > rhs.mSampleRate;
                         if (lhs.mChannelsPerFrame != rhs.mChannelsPerFrame)
                             return lhs.mChannelsPerFrame > rhs.mChannelsPerFrame;
                         return lhs.mBitsPerChannel > rhs.mBitsPerChannel;
                     });
    return formats;
}

std::optional<AudioStreamBasicDescription> VelkAudioRecorder::currentFormat(const QString& deviceName,
                                                                            qint64 formatIndex) const
{
    const QList<AudioStreamBasicDescription> formats = supportedFormats(deviceName);
    if (formatIndex < 0 || formatIndex >= formats.size())
        return std::nullopt;
    return formats.at(formatIndex);
}

VelkAudioFileType VelkAudioRecorder::fileType(const VelkAudioDeviceConfig& config)
{
    switch (config.outputFormat.formatID.value()) {
    case VelkFormatID::aiff:
        return VelkAudioFileType::aiff;
    case VelkFormatID::wav:
        return VelkAudioFileType::wave;
    default:
        return VelkAudioFileType::appleM4A;
    }
}

std::optional<VelkRecordingSettings> VelkAudioRecorder::audioSettings(const QString& deviceName,
                                                                      const VelkAudioDeviceConfig& config) const
{
    const std::optional<AudioStreamBasicDescription> deviceFormat = currentFormat(deviceName, config.formatIndex);
    // configureSession() can still record in the active format then; it hands the empty settings
    // on to the size limit and the encoder.
    if (!deviceFormat)
        return std::nullopt;

    const VelkMediaFormat& output = config.outputFormat;
    VelkRecordingSettings settings;
    if (isLinearPCM(output.formatID)) {
        settings.formatID = AudioFormatCode::linearPCM;
        settings.linearPCMBitDepth = deviceFormat->mBitsPerChannel;
        settings.linearPCMIsFloat = false;
        // AIFF samples are stored big-endian and WAV samples little-endian, so the byte order
        // follows the container.
        settings.linearPCMIsBigEndian = output.formatID == VelkFormatID::aiff;
        return settings;
    }
    settings.formatID = AudioFormatCode::mpeg4AAC;
    if (output.mode == VelkBitrateMode::CBR) {
        settings.bitRateStrategy = VelkRecordingSettings::BitRateStrategy::constant;
        settings.bitRate = output.bitrate;
    } else {
        settings.bitRateStrategy = VelkRecordingSettings::BitRateStrategy::variable;
        settings.audioQuality = variableBitRateQuality;
    }
    return settings;
}

void VelkAudioRecorder::start(const VelkAudioDeviceConfig& config, const QUrl& outputURL)
{
    if (state_ != State::ready)
        return;
    // On failure neither the state nor session_ has changed, so start() can be tried again.
    if (!configureSession(config, outputURL))
        return;
    success_ = false;
    outputURL_ = outputURL;
    state_ = State::recording;
}

void VelkAudioRecorder::pause()
{
    // The capture keeps running: inputData() goes on updating the levels but writes nothing until
    // resume().
    if (state_ == State::recording && session_)
        state_ = State::paused;
}

void VelkAudioRecorder::resume()
{
    if (state_ == State::paused && session_)
        state_ = State::recording;
}

void VelkAudioRecorder::finish()
{
    if ((state_ != State::recording && state_ != State::paused) || !session_)
        return;
    // The state stays as it is until the encoder reports its end, since fileOutputDidFinish()
    // accepts an outcome only while recording or paused.
    stopInput();
    session_->output->finish();
}

void VelkAudioRecorder::reset()
{
    if ((state_ == State::recording || state_ == State::paused) && session_) {
        stopInput();
        // The file is finished all the same; nobody waits for its outcome.
        RecordingEncoder* output = session_->output;
        // Cuts the old encoder off from the recorder, so its late outcome cannot end a recording
        // started after the reset.
        disconnect(output, nullptr, this, nullptr);
        // Connected before finish(), so that an end reported during that call still deletes the
        // encoder.
        connect(output, &RecordingEncoder::ended, output, &QObject::deleteLater);
        output->finish();
    } else if (session_) {
        delete session_->output;
    }
    session_.reset();
    outputURL_.reset();
    success_ = false;
    state_ = State::ready;
}

void VelkAudioRecorder::fileOutputDidFinish(const std::optional<RecordingError>& error)
{
    bool outcome = true;
    // An error marked as successfully finished just tells why the recording ended. A reached
    // duration limit arrives with true and leaves the outcome a success; an encoder failure
    // arrives with false, is logged and makes it a failure.
    if (error && error->successfullyFinished != true) {
        VelkLogger::shared().error(QStringLiteral("Recording failed: ") + error->description);
        outcome = false;
    }
    const QPointer<VelkAudioRecorder> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, outcome] {
            // After a reset() the state is ready, and the outcome is dropped.
            if (!self || (self->state_ != State::recording && self->state_ != State::paused))
                return;
            self->stopInput();
            self->state_ = State::finished;
            self->success_ = outcome;
        },
        Qt::QueuedConnection);
}

// Builds the session in a local variable and moves it to session_ once the encoder has started. An
// early return therefore destroys the half-built session, its capture included, and leaves the
// recorder as it was.
bool VelkAudioRecorder::configureSession(const VelkAudioDeviceConfig& config, const QUrl& outputURL)
{
    const std::optional<AudioInputDevice> device = devices_.device(config.selectedDeviceName);
    if (!device)
        return false;

    auto session = std::make_unique<Session>();
    // The device records in its active format unless the configuration names
    // one of its formats.
    session->format = device->activeFormat;
    if (const auto chosen = currentFormat(config.selectedDeviceName, config.formatIndex)) {
        // The index refers to the sorted list of descriptions, but the capture is opened with the
        // device's own format type. Converting the device's formats the same way as
        // supportedFormats() leads back to the one chosen.
        const auto match = std::find_if(device->formats.cbegin(), device->formats.cend(),
                                        [&](const AudioInputFormat& format) {
                                            return AudioStreamBasicDescription::linearPCM(format) == *chosen;
                                        });
        if (match != device->formats.cend())
            session->format = *match;
    }

    session->serial = ++lastSessionSerial_;
    const quint64 serial = session->serial;
    // The capture is the recorder's own, but it may be stopped inside its
    // handlers and end a moment later; what it delivers then is not this
    // session's any more.
    const QPointer<VelkAudioRecorder> self(this);
    session->input = devices_.inputs().open(
        device->id, session->format,
        [self, serial](const QByteArray& pcm) {
            // Samples delivered before session_ is set are dropped here as well, since no session
            // matches the serial yet.
            if (self && self->isCurrentInput(serial))
                self->inputData(pcm);
        },
        [self, serial](const QString& reason) {
            if (self && self->isCurrentInput(serial))
                self->endOnItsOwn(reason);
        });
    if (!session->input)
        return false;
    // Limits, levels and the encoder's input follow the format the capture reports, which need not
    // be the one asked for.
    session->format = session->input->format();
    if (!session->format.isValid())
        return false;

    const std::optional<VelkRecordingSettings> settings = audioSettings(config.selectedDeviceName, config);
    session->fileType = fileType(config);
    const qint64 byDuration = limits_.maxFramesByDuration(session->format);
    const std::optional<qint64> bySize = limits_.maxFramesBySize(session->format, session->fileType, settings);
    // M4A has no limit in frames by size, so its duration decides. With the default limits, WAV at
    // 48000 Hz may hold 691200000 frames by duration; frames of 4 bytes allow 1073740800 by size,
    // so duration wins, while frames of 8 bytes allow 536870400, so size wins.
    session->maxFrames = std::min(byDuration, bySize.value_or(byDuration));

    auto* output = new RecordingEncoder(runner_, this);
    if (!output->start(session->format, session->fileType, settings, outputURL)) {
        delete output;
        return false;
    }
    connect(output, &RecordingEncoder::ended, this, &VelkAudioRecorder::outputEnded);
    session->output = output;
    session_ = std::move(session);
    return true;
}

void VelkAudioRecorder::inputData(const QByteArray& pcm)
{
    Session& session = *session_;
    // Done before the state is checked, so the levels stay live during a pause.
    session.levels = pcmChannelPowers(pcm, session.format);
    if (state_ != State::recording)
        return;

    const qsizetype frameBytes = session.format.bytesPerFrame();
    // With 1000 frames allowed and 900 written, a buffer of 480 frames is cut to 100, and the
    // limit check below then ends the recording.
    const qint64 frames = std::min<qint64>(pcm.size() / frameBytes, session.maxFrames - session.framesWritten);
    if (frames > 0) {
        session.output->write(frames * frameBytes == pcm.size() ? pcm : pcm.left(frames * frameBytes));
        session.framesWritten += frames;
    }
    if (session.framesWritten >= session.maxFrames) {
        // When both limits fall on the same frame, the duration is given as the reason.
        const bool byDuration = session.framesWritten >= limits_.maxFramesByDuration(session.format);
        endOnItsOwn(byDuration ? durationLimitReason : sizeLimitReason);
        return;
    }
    if (session.fileType == VelkAudioFileType::appleM4A && session.framesWritten >= session.nextSizeCheck) {
        // A compressed file's size is known only on disk; once a second of
        // sound is often enough.
        session.nextSizeCheck = session.framesWritten + session.format.sampleRate;
        // A file not yet on disk counts as 0 bytes. nextSizeCheck starts at 0, so the first
        // written buffer already triggers a check; if that is 480 frames at 48000 Hz, the next
        // comes at 48480.
        if (limits_.exceedsFileSize(session.fileType, fileSize().value_or(0)))
            endOnItsOwn(sizeLimitReason);
    }
}

void VelkAudioRecorder::endOnItsOwn(const QString& reason)
{
    // The first reason stays: an input that stops after a limit was reached neither replaces it
    // nor finishes the encoder again.
    if (!session_ || session_->endReason)
        return;
    session_->endReason = reason;
    stopInput();
    session_->output->finish();
}

void VelkAudioRecorder::outputEnded(bool succeeded, const QString& failure)
{
    std::optional<RecordingError> error;
    // A failure outweighs a reason noted earlier, so a recording that reached its limit but could
    // not be completed still counts as failed.
    if (!succeeded)
        error = RecordingError{failure, false};
    else if (session_ && session_->endReason)
        error = RecordingError{*session_->endReason, true};
    fileOutputDidFinish(error);
}

bool VelkAudioRecorder::isCurrentInput(quint64 serial) const
{
    // The serial rules out captures of earlier sessions; the check of input rules out this
    // session's own capture once stopInput() has taken it.
    return session_ && session_->serial == serial && session_->input;
}

void VelkAudioRecorder::stopInput()
{
    if (!session_ || !session_->input)
        return;
    // The capture may be calling in right now; it goes once that call is over.
    stoppedInputs_.push_back(std::move(session_->input));
    // Moving the capture out has already emptied session_->input, so later deliveries are ignored
    // at once, while the stream itself is destroyed from the event loop.
    QMetaObject::invokeMethod(this, [this] { stoppedInputs_.clear(); }, Qt::QueuedConnection);
}
