/*
 * Builds the ffmpeg command line of a recording and tells which PCM encoder and frame size belong
 * to it. recordingArguments() describes the raw input from the device's format, then goes by file
 * type: M4A gets AAC with the options of aacRateControl(), the others a PCM encoder named from
 * outputDepth(). pcmBytesPerFrame() rests on the same outputDepth(), so its result agrees with the
 * encoder chosen.
 */
#include "services/devices/RecordingArguments.h"

#include "core/NumberFormat.h"
#include "services/media/AudioQuality.h"
#include "services/tools/ToolFiles.h"
#include "services/tools/VbrQuality.h"

namespace {

// ffmpeg's name of a raw sample layout in this machine's byte order.
QString rawInputFormat(AudioInputFormat::SampleType type)
{
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    const QString order = QStringLiteral("be");
#else
    const QString order = QStringLiteral("le");
#endif
    switch (type) {
    case AudioInputFormat::SampleType::uint8:
        return QStringLiteral("u8");
    case AudioInputFormat::SampleType::int16:
        return QStringLiteral("s16") + order;
    case AudioInputFormat::SampleType::int32:
        return QStringLiteral("s32") + order;
    case AudioInputFormat::SampleType::float32:
        return QStringLiteral("f32") + order;
    }
    return {};
}

QString muxer(VelkAudioFileType fileType)
{
    switch (fileType) {
    case VelkAudioFileType::aiff:
        return QStringLiteral("aiff");
    case VelkAudioFileType::wave:
        return QStringLiteral("wav");
    case VelkAudioFileType::appleM4A:
        break;
    }
    // "ipod" is ffmpeg's name for its M4A muxer.
    return QStringLiteral("ipod");
}

// The depths PCM encoders exist for; any other is rounded up to the next.
int supportedDepth(int bits)
{
    // 20 bits become 24, 0 or less becomes 8, and anything above 32 falls through to 32.
    for (const int depth : {8, 16, 24, 32}) {
        if (bits <= depth)
            return depth;
    }
    return 32;
}

int outputDepth(const AudioInputFormat& input, const std::optional<VelkRecordingSettings>& settings)
{
    // A depth in the settings wins over the input's own. Without one, a 32-bit float input is
    // encoded as 32-bit integers.
    if (settings && settings->linearPCMBitDepth)
        return supportedDepth(int(*settings->linearPCMBitDepth));
    return supportedDepth(input.bitsPerSample());
}

// An empty list adds no option and leaves the rate to the encoder. A bit rate without a strategy
// is ignored, and so is one given along with the variable strategy.
QStringList aacRateControl(const std::optional<VelkRecordingSettings>& settings)
{
    if (!settings || !settings->bitRateStrategy)
        return {};
    if (*settings->bitRateStrategy == VelkRecordingSettings::BitRateStrategy::variable) {
        const AudioQuality level(settings->audioQuality.value_or(AudioQuality::high));
        return {QStringLiteral("-q:a"), VbrQuality::value(VelkCodecID::aac_at, level).value_or(QStringLiteral("1.5"))};
    }
    if (settings->bitRate)
        return {QStringLiteral("-b:a"), NumberFormat::integer(*settings->bitRate)};
    return {};
}

} // namespace

QString pcmEncoderName(VelkAudioFileType fileType, int bitsPerSample)
{
    const int depth = supportedDepth(bitsPerSample);
    const bool bigEndian = fileType == VelkAudioFileType::aiff;
    // Single bytes have no byte order, so these names carry no suffix; they differ in sign
    // instead. At 24 bits the names are pcm_s24be for AIFF and pcm_s24le otherwise.
    if (depth == 8)
        return bigEndian ? QStringLiteral("pcm_s8") : QStringLiteral("pcm_u8");
    return QStringLiteral("pcm_s") + NumberFormat::integer(depth)
        + (bigEndian ? QStringLiteral("be") : QStringLiteral("le"));
}

int pcmBytesPerFrame(const AudioInputFormat& input, const std::optional<VelkRecordingSettings>& settings)
{
    // Supported depths are multiples of 8, so dividing first loses nothing: 24-bit stereo gives 24
    // / 8 * 2 = 6.
    return outputDepth(input, settings) / 8 * input.channelCount;
}

QStringList recordingArguments(const AudioInputFormat& input, const QString& pcmSource, VelkAudioFileType fileType,
                               const std::optional<VelkRecordingSettings>& settings, const QUrl& output)
{
    // ffmpeg applies options to the file named after them, so the layout, rate and channel count
    // must stand before "-i"; raw samples have no header to tell them. The codec options below
    // come after it and so apply to the output.
    QStringList arguments{
        QStringLiteral("-v"), QStringLiteral("error"),
        QStringLiteral("-f"), rawInputFormat(input.sampleType),
        QStringLiteral("-ar"), NumberFormat::integer(input.sampleRate),
        QStringLiteral("-ac"), NumberFormat::integer(input.channelCount),
        QStringLiteral("-i"), FFMpegService::fileArgument(QUrl::fromLocalFile(pcmSource)),
    };
    if (fileType == VelkAudioFileType::appleM4A)
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << aacRateControl(settings);
    else
        arguments << QStringLiteral("-c:a") << pcmEncoderName(fileType, outputDepth(input, settings));
    // "-y" only lets ffmpeg write over the empty file that the recording's
    // claim has just made; an existing file never gets this far.
    arguments << QStringLiteral("-f") << muxer(fileType) << FFMpegService::fileArgument(output) << QStringLiteral("-y");
    return arguments;
}
