#pragma once

#include "../tools/ScriptedToolRunner.h"
#include "services/devices/AudioStreamBasicDescription.h"
#include "services/devices/VelkRecordingSettings.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

// Frames of interleaved 16-bit samples, each channel holding one constant value.
inline QByteArray int16Frames(qsizetype frames, const QList<qint16>& channelValues)
{
    QByteArray pcm;
    pcm.reserve(frames * channelValues.size() * 2);
    for (qsizetype frame = 0; frame < frames; ++frame) {
        for (const qint16 value : channelValues) {
            const qint16 stored = qToLittleEndian(value);
            pcm.append(reinterpret_cast<const char*>(&stored), sizeof stored);
        }
    }
    return pcm;
}

// Integer PCM settings of a WAV (little-endian) or AIFF (big-endian) recording.
inline VelkRecordingSettings linearPCMSettings(quint32 bits, bool bigEndian)
{
    VelkRecordingSettings settings;
    settings.formatID = AudioFormatCode::linearPCM;
    settings.linearPCMBitDepth = bits;
    settings.linearPCMIsFloat = false;
    settings.linearPCMIsBigEndian = bigEndian;
    return settings;
}

// AAC settings: at a constant bit rate, or at the variable quality 96.
inline VelkRecordingSettings aacSettings(std::optional<qint64> constantBitRate)
{
    VelkRecordingSettings settings;
    settings.formatID = AudioFormatCode::mpeg4AAC;
    settings.bitRateStrategy = constantBitRate ? VelkRecordingSettings::BitRateStrategy::constant
                                               : VelkRecordingSettings::BitRateStrategy::variable;
    settings.bitRate = constantBitRate;
    if (!constantBitRate)
        settings.audioQuality = 96;
    return settings;
}

// The path behind a "file:" argument of ffmpeg's command line.
inline QString pathOfFileArgument(const QString& argument)
{
    return argument.startsWith(QStringLiteral("file:")) ? argument.mid(5) : argument;
}

// Plays ffmpeg's part in a recording: reads the samples from the pipe named
// after "-i" until their end and writes them, as they come, to the output
// file (the argument before the closing "-y"); then fails with the given
// reason, if any, as a failed ffmpeg run does. Like a run that is stopped, it
// gives up once the recording's pipe is gone.
inline ScriptedToolRunner::PlainAnswer copySamplesToOutput(std::optional<QString> failure = std::nullopt)
{
    return [failure](const QStringList& arguments) {
        const QString pipe = pathOfFileArgument(arguments.at(arguments.indexOf(QStringLiteral("-i")) + 1));
        QFile output(pathOfFileArgument(arguments.at(arguments.size() - 2)));
        output.open(QIODevice::WriteOnly);
        // Opened without waiting for the writer; the end shows as a hang-up
        // once a writer has come and gone.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throw VelkError::userCancelled();
        bool ended = false;
        while (!ended) {
            pollfd watched{fd, POLLIN, 0};
            const int ready = ::poll(&watched, 1, 20);
            if (ready == 0) {
                if (!QFile::exists(pipe)) {
                    ::close(fd);
                    throw VelkError::userCancelled();
                }
                continue;
            }
            if (ready < 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                output.write(buffer, got);
                output.flush();
            } else if (watched.revents & POLLHUP) {
                ended = true;
            }
        }
        ::close(fd);
        output.close();
        if (failure)
            throw VelkError::toolRunFailed(QStringLiteral("ffmpeg: ") + *failure);
        return ToolOutput{};
    };
}
