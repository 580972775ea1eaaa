#pragma once

#include "services/media/VelkMediaFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

// One setting of the output-format sheet: its title, its choices and the text
// of a value, all read from the rule tables of the format model. Which rows a
// format shows follows from its encoder and mode.
enum class VelkFormatRow { format, encoder, sampleRate, channel, mode, quality, bitrate };

namespace VelkFormatRows {

// "Format", "Encoder", "Sample rate", "Channel", "Mode", "Quality", "Bitrate".
QString title(VelkFormatRow row);

// Format, encoder, sample rate and channel always; nothing more for a
// lossless encoder; otherwise mode when the encoder offers both modes, then
// quality (and for libopus bitrate after it) in VBR, bitrate in CBR.
QList<VelkFormatRow> visibleRows(const VelkMediaFormat& format);

// The choices a row offers for the format as it stands, as shown.
QStringList optionTexts(VelkFormatRow row, const VelkMediaFormat& format);
// The format's value in that row as shown, also when it is not one of the
// row's choices ("384kbps" for a bitrate the encoder does not list).
QString valueText(VelkFormatRow row, const VelkMediaFormat& format);

// The format with the row's choice at that position written into it, and
// nothing else changed (a quality level sets the bitrate it stands for).
// The format as it was for a position outside the choices.
VelkMediaFormat picked(VelkFormatRow row, const VelkMediaFormat& format, qsizetype position);

} // namespace VelkFormatRows
