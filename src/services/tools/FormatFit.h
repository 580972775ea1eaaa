#pragma once

#include "services/media/VelkMediaFormat.h"
#include "services/media/VelkMediaInfo.h"

#include <QString>

// An output format fitted to the source it is written from. The stored format
// keeps what the user chose; only the arguments of one run change, so that no
// run fails for a value the program itself offered or chose: a bitrate the
// encoder cannot take at the written sample rate and channel count becomes
// the nearest one below that it takes, a layout it cannot map the nearest one
// it can (see EncoderBitrates and EncoderLayouts), a lossless encoder keeps
// every channel of the source where ffmpeg would mix one away, and a WAV
// file gets little-endian PCM, which is all the WAVE format holds.
namespace FormatFit {

// The first audio stream of a probe result, as far as the encoder cares; 0
// and empty where nothing is known.
struct SourceAudio
{
    qint64 sampleRate = 0;
    int channels = 0;
    QString channelLayout;

    static SourceAudio of(const VelkMediaInfo& mi);
};

// What one run asks of the encoder.
struct FittedFormat
{
    VelkCodecID codec;
    qint64 sampleRate = 0;  // for "-ar"; 0 asks for no rate
    QString channelLayout;  // for "-channel_layout"; empty asks for none
    // The layout the source's channels are taken in, one for one, before
    // encoding (see EncoderLayouts::channelForChannel()); empty for none.
    QString channelForChannel;
    qint64 bitrate = 0;     // for "-b:a", where the run passes one
};

// A conversion: the format's rate and layout where it names them (else the
// source's, left to ffmpeg), its bitrate fitted to what is written. Where
// nothing is known of the source, it counts as stereo at 44.1 kHz.
FittedFormat forConversion(const VelkMediaFormat& format, const SourceAudio& source);

// A segment export, which always names the sample rate it writes (the
// format's, else the source's, else 44.1 kHz) and the channel count of the
// format's layout: the bitrate fitted to those.
FittedFormat forExport(const VelkMediaFormat& format, const SourceAudio& source);

// The encoder a format's container can write: the format's own, except the
// big-endian PCM that the WAVE format cannot hold, which becomes the
// little-endian PCM of the same depth.
VelkCodecID writableCodec(const VelkMediaFormat& format);

// Whether the run passes "-b:a": every lossy encoder except in variable bit
// rate on a quality scale of its own.
bool passesBitrate(const VelkMediaFormat& format);

} // namespace FormatFit
