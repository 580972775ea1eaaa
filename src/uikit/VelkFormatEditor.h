#pragma once

#include "services/media/VelkMediaFormat.h"
#include "uikit/VelkBinding.h"
#include "uikit/VelkFormatRow.h"

#include <QObject>

// Edits a format its caller owns, in place, and keeps it consistent while it
// lives (the output-format sheet makes one per showing):
//
// - when the container changes, the encoder becomes the new container's
//   default (aac_at if it listed none);
// - when the encoder changes, by a pick or by the rule above, the sample rate,
//   the layout, the bitrate and the mode become the first entries of the new
//   encoder's lists (0, auto, 0 and CBR for empty lists), in four writes;
// - picking any other value writes only that field.
//
// The rules follow the format's changes, wherever they come from; making an
// editor runs none, so a format holding values outside the lists keeps them.
// Main thread only.
class VelkFormatEditor : public QObject
{
    Q_OBJECT

public:
    explicit VelkFormatEditor(VelkBinding<VelkMediaFormat> format, QObject* parent = nullptr);

    VelkMediaFormat format() const;

    // Writes the row's choice at that position into the format; the rules
    // then follow. Choosing the value a field already has changes nothing.
    void pick(VelkFormatRow row, qsizetype position);

signals:
    // The format changed and the rules have run.
    void formatChanged();

private:
    void followChange();

    VelkBinding<VelkMediaFormat> format_;
    VelkFormatID seenFormatID_;
    VelkCodecID seenCodecID_;
    bool applying_ = false;
};
