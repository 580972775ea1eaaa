#pragma once

#include "platform/AudioInputFormat.h"
#include "services/devices/VelkRecordingSettings.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The ffmpeg command line that encodes a recording: raw samples in the
// input's format read from `pcmSource` (a pipe), written to `output` in the
// container of `fileType` with the encoder the settings ask for.
//
// WAV and AIFF take integer PCM of the settings' bit depth (the input's own
// depth without settings), little-endian in WAV, big-endian in AIFF; 8 bits
// are unsigned in WAV and signed in AIFF, as those containers store them. M4A
// takes AAC at the settings' constant bit rate or variable quality, or at the
// encoder's own rate without settings. Sample rate and channels stay the
// input's.
QStringList recordingArguments(const AudioInputFormat& input, const QString& pcmSource, VelkAudioFileType fileType,
                               const std::optional<VelkRecordingSettings>& settings, const QUrl& output);

// The encoder of a WAV or AIFF recording of this many bits per sample.
QString pcmEncoderName(VelkAudioFileType fileType, int bitsPerSample);

// The bytes per frame of the encoded samples of a WAV or AIFF recording.
int pcmBytesPerFrame(const AudioInputFormat& input, const std::optional<VelkRecordingSettings>& settings);
