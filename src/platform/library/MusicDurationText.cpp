/*
 * Formats milliseconds as minutes and zero-padded seconds by integer division: 61,500 gives
 * "1:01".
 */
#include "platform/library/MusicDurationText.h"

QString musicDurationText(quint64 totalTimeMs)
{
    const quint64 seconds = totalTimeMs / 1000;
    return QString::number(seconds / 60) + u':' + QString::number(seconds % 60).rightJustified(2, u'0');
}
