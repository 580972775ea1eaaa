/*
 * Turns a format into what its settings sheet shows, and a chosen position back into a format.
 * optionTexts() and picked() read the same list for a row, so a position among the shown texts is
 * the index of the value to write; their two switches must stay in step. visibleRows() alone
 * decides which rows apply, so the other functions answer for a hidden row too.
 */
#include "uikit/VelkFormatRow.h"

#include "core/NumberFormat.h"
#include "services/media/VelkMediaInfo.h"

namespace VelkFormatRows {

namespace {

QString bitrateText(qint64 bitrate)
{
    // The integer division drops the remainder: 384000 becomes 384 before the unit is added, and
    // 128500 becomes 128.
    return NumberFormat::integer(bitrate / 1000) + QStringLiteral("kbps");
}

// Keeps the list's order and length, which is what lets picked() use a position in the texts as an
// index into the values.
template <typename Value, typename Text>
QStringList textsOf(const QList<Value>& values, Text text)
{
    QStringList texts;
    for (const Value& value : values)
        texts << text(value);
    return texts;
}

} // namespace

QString title(VelkFormatRow row)
{
    // Shown as they stand, like the values beside them.
    switch (row) {
    case VelkFormatRow::format:
        return QStringLiteral("Format");
    case VelkFormatRow::encoder:
        return QStringLiteral("Encoder");
    case VelkFormatRow::sampleRate:
        return QStringLiteral("Sample rate");
    case VelkFormatRow::channel:
        return QStringLiteral("Channel");
    case VelkFormatRow::mode:
        return QStringLiteral("Mode");
    case VelkFormatRow::quality:
        return QStringLiteral("Quality");
    case VelkFormatRow::bitrate:
        return QStringLiteral("Bitrate");
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler that
    // checks enum switches can point out a row added without a title.
    return {};
}

QList<VelkFormatRow> visibleRows(const VelkMediaFormat& format)
{
    QList<VelkFormatRow> rows{VelkFormatRow::format, VelkFormatRow::encoder, VelkFormatRow::sampleRate,
                              VelkFormatRow::channel};
    if (format.codecID.isLossless())
        return rows;
    if (format.codecID.supportedModes().size() >= 2)
        rows << VelkFormatRow::mode;
    // The mode held by the format decides here, not the encoder's list. An encoder with a single
    // mode gets no mode row, yet a VBR format still shows quality.
    if (format.mode == VelkBitrateMode::VBR) {
        rows << VelkFormatRow::quality;
        if (format.codecID == VelkCodecID::libopus)
            rows << VelkFormatRow::bitrate;
    } else {
        rows << VelkFormatRow::bitrate;
    }
    return rows;
}

QStringList optionTexts(VelkFormatRow row, const VelkMediaFormat& format)
{
    switch (row) {
    case VelkFormatRow::format:
        return textsOf(VelkFormatID::allCases(), [](VelkFormatID id) { return id.rawValue(); });
    case VelkFormatRow::encoder:
        return textsOf(format.formatID.supportedCodecs(), [](VelkCodecID id) { return id.rawValue(); });
    case VelkFormatRow::sampleRate:
        return textsOf(format.codecID.supportedSampleRates(), &VelkMediaInfo::formatSampleRate);
    case VelkFormatRow::channel:
        return textsOf(format.codecID.supportedChannelLayouts(), [](VelkChannelLayout layout) { return layout.rawValue(); });
    case VelkFormatRow::mode:
        // Offers the full list of modes rather than the encoder's own, and picked() indexes that
        // same full list.
        return textsOf(VelkBitrateMode::allCases(), [](VelkBitrateMode mode) { return mode.rawValue(); });
    case VelkFormatRow::quality:
        return textsOf(AudioQuality::allCases(), [](AudioQuality quality) { return quality.stringValue(); });
    case VelkFormatRow::bitrate:
        return textsOf(format.codecID.supportedBitrates(), &bitrateText);
    }
    return {};
}

QString valueText(VelkFormatRow row, const VelkMediaFormat& format)
{
    switch (row) {
    case VelkFormatRow::format:
        return format.formatID.rawValue();
    case VelkFormatRow::encoder:
        return format.codecID.rawValue();
    case VelkFormatRow::sampleRate:
        return VelkMediaInfo::formatSampleRate(format.sampleRate);
    case VelkFormatRow::channel:
        return format.channelLayout.rawValue();
    case VelkFormatRow::mode:
        return format.mode.rawValue();
    case VelkFormatRow::quality:
        return format.quality().stringValue();
    case VelkFormatRow::bitrate:
        return bitrateText(format.bitrate);
    }
    return {};
}

VelkMediaFormat picked(VelkFormatRow row, const VelkMediaFormat& format, qsizetype position)
{
    VelkMediaFormat result = format;
    // Writes the value at the position, or leaves the field alone when there is none: in a list of
    // three, 0 to 2 write, while -1 and 3 do not. An empty list accepts no position.
    const auto choose = [position](const auto& values, auto& field) {
        if (position >= 0 && position < values.size())
            field = values.at(position);
    };
    switch (row) {
    // A new container or encoder is written alone, so other fields may lie outside the new lists
    // until VelkFormatEditor's rules have run.
    case VelkFormatRow::format:
        choose(VelkFormatID::allCases(), result.formatID);
        break;
    case VelkFormatRow::encoder:
        choose(format.formatID.supportedCodecs(), result.codecID);
        break;
    case VelkFormatRow::sampleRate:
        choose(format.codecID.supportedSampleRates(), result.sampleRate);
        break;
    case VelkFormatRow::channel:
        choose(format.codecID.supportedChannelLayouts(), result.channelLayout);
        break;
    case VelkFormatRow::mode:
        choose(VelkBitrateMode::allCases(), result.mode);
        break;
    case VelkFormatRow::quality:
        // Quality is set through a method and not a plain field, so choose() cannot take it and
        // the range check is repeated.
        if (position >= 0 && position < AudioQuality::allCases().size())
            result.setQuality(AudioQuality::allCases().at(position));
        break;
    case VelkFormatRow::bitrate:
        choose(format.codecID.supportedBitrates(), result.bitrate);
        break;
    }
    return result;
}

} // namespace VelkFormatRows
