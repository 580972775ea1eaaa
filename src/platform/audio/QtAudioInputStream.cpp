/*
 * Records from an input device through QAudioSource and hands the sound on in whole frames. After
 * start(), readAvailable() runs whenever data arrives, and sourceStateChanged() turns a stop with
 * an error into a failure report. Both are connected through watcher_, so resetting that one
 * object cuts both off.
 */
#include "platform/audio/QtAudioInputStream.h"

#include <QAudioSource>
#include <QIODevice>
#include <QObject>

namespace {

QAudioFormat::SampleFormat qtSampleFormat(AudioInputFormat::SampleType type)
{
    switch (type) {
    case AudioInputFormat::SampleType::uint8:
        return QAudioFormat::UInt8;
    case AudioInputFormat::SampleType::int16:
        return QAudioFormat::Int16;
    case AudioInputFormat::SampleType::int32:
        return QAudioFormat::Int32;
    case AudioInputFormat::SampleType::float32:
        return QAudioFormat::Float;
    }
    return QAudioFormat::Int16;
}

// NoError gives an empty text, so callers settle on a real error first.
QString describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("The audio input device cannot be opened");
    case QAudio::IOError:
        return QStringLiteral("The audio input device stopped delivering sound");
    case QAudio::UnderrunError:
    case QAudio::FatalError:
        return QStringLiteral("The audio input device failed");
    case QAudio::NoError:
        break;
    }
    return {};
}

} // namespace

QtAudioInputStream::QtAudioInputStream(const QAudioDevice& device, const AudioInputFormat& format,
                                       AudioInputs::DataHandler onData, AudioInputs::FailureHandler onFailure)
    : format_(format)
    , onData_(std::move(onData))
    , onFailure_(std::move(onFailure))
{
    QAudioFormat qt;
    qt.setSampleRate(format.sampleRate);
    qt.setChannelCount(format.channelCount);
    qt.setSampleFormat(qtSampleFormat(format.sampleType));
    source_ = std::make_unique<QAudioSource>(device, qt);
}

QtAudioInputStream::~QtAudioInputStream()
{
    // Cut off before stopping, so that the state change caused by stop() does not reach an object
    // being destroyed.
    watcher_.reset();
    if (source_)
        source_->stop();
}

bool QtAudioInputStream::start(QString* error)
{
    if (!format_.isValid()) {
        if (error)
            *error = QStringLiteral("The recording format is not valid");
        return false;
    }
    // The device returned here belongs to the source, so reader_ is not to be deleted.
    reader_ = source_->start();
    if (!reader_ || source_->error() != QAudio::NoError) {
        // A missing reader without an error code is told as a failure to open, so the caller still
        // gets a message.
        if (error)
            *error = describe(source_->error() == QAudio::NoError ? QAudio::OpenError : source_->error());
        source_->stop();
        return false;
    }
    // Connected only after a successful start, so a failure to start is told by the return value
    // and not by onFailure_ as well.
    watcher_ = std::make_unique<QObject>();
    QObject::connect(reader_, &QIODevice::readyRead, watcher_.get(), [this] { readAvailable(); });
    QObject::connect(source_.get(), &QAudioSource::stateChanged, watcher_.get(), [this] { sourceStateChanged(); });
    return true;
}

void QtAudioInputStream::readAvailable()
{
    // Data may arrive cut in the middle of a frame, so the remainder waits for the next read. With
    // 4-byte frames, 1 byte kept and 9 read make 10: 8 are handed on and 2 are kept.
    QByteArray pcm = partialFrame_ + reader_->readAll();
    const qsizetype frameBytes = format_.bytesPerFrame();
    const qsizetype whole = pcm.size() - pcm.size() % frameBytes;
    partialFrame_ = pcm.mid(whole);
    pcm.truncate(whole);
    if (!pcm.isEmpty() && onData_)
        onData_(pcm);
}

void QtAudioInputStream::sourceStateChanged()
{
    const QAudio::Error error = source_->error();
    // A stop without an error, or an error that leaves the source running, is not reported.
    if (source_->state() != QAudio::StoppedState || error == QAudio::NoError)
        return;
    // Nothing more comes from a stopped source.
    watcher_.reset();
    if (onFailure_)
        onFailure_(describe(error));
}
