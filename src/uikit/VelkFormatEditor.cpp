/*
 * Writes picks into a bound format and puts right the fields that depend on what changed. A pick
 * only sets the binding; the rules start from the binding's change callback, so changes made
 * elsewhere take the same path. The container and encoder last seen tell which rule is due.
 */
#include "uikit/VelkFormatEditor.h"

VelkFormatEditor::VelkFormatEditor(VelkBinding<VelkMediaFormat> format, QObject* parent)
    : QObject(parent)
    , format_(std::move(format))
{
    // Recorded before listening starts, so the first announcement is compared with the format as
    // it was here and not with default ids.
    const VelkMediaFormat current = format_.get();
    seenFormatID_ = current.formatID;
    seenCodecID_ = current.codecID;
    format_.onChange(this, [this] { followChange(); });
}

VelkMediaFormat VelkFormatEditor::format() const
{
    return format_.get();
}

void VelkFormatEditor::pick(VelkFormatRow row, qsizetype position)
{
    const VelkMediaFormat current = format_.get();
    const VelkMediaFormat next = VelkFormatRows::picked(row, current, position);
    if (next == current)
        return;
    format_.set(next);
}

void VelkFormatEditor::followChange()
{
    // The writes below announce themselves too; the loop handles what they
    // bring, so a nested announcement has nothing to do.
    if (applying_)
        return;
    applying_ = true;
    const auto write = [this](auto change) {
        VelkMediaFormat format = format_.get();
        change(format);
        format_.set(format);
    };
    for (;;) {
        const VelkMediaFormat current = format_.get();
        if (current.formatID != seenFormatID_) {
            // Recorded before the write, so the next pass finds the container settled and goes on
            // to the encoder. If the encoder is still the one last seen, its dependent fields stay
            // as they are.
            seenFormatID_ = current.formatID;
            const QList<VelkCodecID>& codecs = current.formatID.supportedCodecs();
            const VelkCodecID codec = codecs.isEmpty() ? VelkCodecID(VelkCodecID::aac_at) : codecs.first();
            if (codec != current.codecID)
                write([codec](VelkMediaFormat& format) { format.codecID = codec; });
            continue;
        }
        if (current.codecID != seenCodecID_) {
            const VelkCodecID codec = current.codecID;
            seenCodecID_ = codec;
            // Each write reads the format afresh, so it keeps what the writes before it put there.
            write([codec](VelkMediaFormat& format) {
                const QList<qint64>& rates = codec.supportedSampleRates();
                format.sampleRate = rates.isEmpty() ? 0 : rates.first();
            });
            write([codec](VelkMediaFormat& format) {
                const QList<VelkChannelLayout>& layouts = codec.supportedChannelLayouts();
                format.channelLayout = layouts.isEmpty() ? VelkChannelLayout(VelkChannelLayout::auto_) : layouts.first();
            });
            write([codec](VelkMediaFormat& format) {
                const QList<qint64>& bitrates = codec.supportedBitrates();
                format.bitrate = bitrates.isEmpty() ? 0 : bitrates.first();
            });
            write([codec](VelkMediaFormat& format) {
                const QList<VelkBitrateMode>& modes = codec.supportedModes();
                format.mode = modes.isEmpty() ? VelkBitrateMode(VelkBitrateMode::CBR) : modes.first();
            });
            continue;
        }
        break;
    }
    // Cleared before the signal, so a change made by a slot of formatChanged runs the rules again
    // instead of being skipped.
    applying_ = false;
    emit formatChanged();
}
