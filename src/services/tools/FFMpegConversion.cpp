#include "services/tools/FFMpegConversion.h"

#include "core/NumberFormat.h"
#include "services/tools/CoverAttachment.h"
#include "services/tools/FFMpegEncoder.h"
#include "services/tools/FormatFit.h"
#include "services/tools/OutputRuns.h"
#include "services/tools/StreamMapping.h"
#include "services/tools/ToolFiles.h"
#include "services/tools/ToolOperation.h"
#include "services/tools/VbrQuality.h"

namespace FFMpegService {

namespace {

// Containers that keep a cover as a picture stream. Matroska keeps one as an
// attached file instead; the others keep none.
bool takesCoverPicture(VelkFormatID format)
{
    switch (format.value()) {
    case VelkFormatID::oga:
    case VelkFormatID::mp2:
    case VelkFormatID::opus_f:
    case VelkFormatID::wav:
    case VelkFormatID::mka:
        return false;
    default:
        return true;
    }
}

QStringList rateControl(const VelkMediaFormat& format, qint64 fittedBitrate)
{
    const QString bitrate = FFMpegEncoder::kilobits(fittedBitrate);
    const bool opus = format.codecID == VelkCodecID::libopus;
    if (format.mode == VelkBitrateMode::VBR) {
        if (const auto quality = VbrQuality::value(format.codecID, VbrQuality::level(format))) {
            if (opus)
                return {QStringLiteral("-compression_level"), *quality, QStringLiteral("-b:a"), bitrate};
            return {QStringLiteral("-q:a"), *quality};
        }
        // mp2, ac3 and eac3 have no quality scale and would ignore "-q:a";
        // their stored bitrate is what can still be honoured.
    }
    if (opus)
        return {QStringLiteral("-vbr"), QStringLiteral("off"), QStringLiteral("-b:a"), bitrate};
    return {QStringLiteral("-b:a"), bitrate};
}

} // namespace

QStringList codecArguments(const VelkMediaFormat& format, const VelkMediaInfo& mi, const QString& coverFile)
{
    QStringList arguments;
    if (format.formatID == VelkFormatID::mka && mi.hasImage() && mi.artwork)
        arguments << CoverAttachment::arguments(coverFile, *mi.artwork);
    if (mi.hasImage() && takesCoverPicture(format.formatID)) {
        arguments << pictureMapping(mi);
        // AIFF keeps a picture only inside an ID3v2 tag; without one ffmpeg
        // drops the picture without a word.
        if (format.formatID == VelkFormatID::aiff)
            arguments << QStringLiteral("-write_id3v2") << QStringLiteral("1");
    }
    arguments << QStringLiteral("-map_metadata") << QStringLiteral("0");
    arguments << audioMapping(mi);
    const FormatFit::FittedFormat fitted = FormatFit::forConversion(format, FormatFit::SourceAudio::of(mi));
    if (!fitted.channelForChannel.isEmpty())
        arguments << QStringLiteral("-af") << QStringLiteral("channelmap=channel_layout=") + fitted.channelForChannel;
    arguments << QStringLiteral("-c:a") << FFMpegEncoder::name(fitted.codec);
    if (fitted.sampleRate > 0)
        arguments << QStringLiteral("-ar") << NumberFormat::integer(fitted.sampleRate);
    if (!fitted.channelLayout.isEmpty())
        arguments << QStringLiteral("-channel_layout") << fitted.channelLayout;
    if (!format.codecID.isLossless())
        arguments << rateControl(format, fitted.bitrate);
    return arguments;
}

QStringList conversionArguments(const QUrl& input, const VelkMediaInfo& mi, const VelkMediaFormat& format,
                                const QUrl& output, const QString& coverFile)
{
    // "-y" only lets ffmpeg write over the empty file that the run's claim
    // has just made; an existing file never gets this far.
    return commonInputArguments() + pictureDecoderHint(mi) + QStringList{QStringLiteral("-i"), fileArgument(input)}
        + codecArguments(format, mi, coverFile) + writtenFileArguments(output);
}

QFuture<void> convert(const QUrl& input, const VelkMediaInfo& mi, const VelkMediaFormat& format, const QUrl& output,
                      const ToolTick& dismiss, ToolRunner& runner)
{
    const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner);
    ToolRunner* const tools = operation.get();
    const ClaimPlace claim = std::make_shared<std::optional<OutputFileClaim>>();
    // Matroska takes the cover as an attached file, written off the main
    // thread and kept for the length of the run.
    auto cover = std::make_shared<std::optional<CoverAttachment>>();
    const auto writeCover = [cover, mi, attaches = format.formatID == VelkFormatID::mka] {
        if (attaches)
            cover->emplace(mi);
    };
    const QFuture<ToolOutput> writing
        = claimOutput(claim, input, output, OutputFileClaim::Existing::refuse, writeCover)
              .then([claim, input, mi, format, dismiss, tools, cover] {
                  const QString coverFile = cover->has_value() ? (*cover)->path() : QString();
                  return run(QStringLiteral("ffmpeg"),
                             conversionArguments(input, mi, format, (*claim)->writingUrl(), coverFile), dismiss,
                             *tools);
              })
              .unwrap()
              .then([cover](const QFuture<ToolOutput>& written) {
                  cover->reset();
                  return written.result();
              });
    return operation->follow(settleClaim(claim, writing, input));
}

QFuture<void> quickConvert(const QUrl& input, const QUrl& output, ToolRunner& runner)
{
    return writeOutput(
        input, output, OutputFileClaim::Existing::refuse,
        [input](const QUrl& target) {
            return commonInputArguments() + QStringList{QStringLiteral("-i"), fileArgument(input)}
                + writtenFileArguments(target);
        },
        {}, runner);
}

} // namespace FFMpegService
