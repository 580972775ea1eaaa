#pragma once

#include "platform/AudioInputFormat.h"

#include <QByteArray>
#include <QList>

// The average power of each channel of a stretch of interleaved samples, in
// decibels below full scale: 20·log10 of the channel's RMS, and -160 for
// silence or below it. A stretch without a whole frame gives -160 for every
// channel.
QList<float> pcmChannelPowers(const QByteArray& pcm, const AudioInputFormat& format);
