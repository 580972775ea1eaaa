#pragma once

#include "cutter/views/WaveformScene.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRectF>

class QPainter;

// Draws the waveform strip's overlays, over the envelope: each segment as a
// translucent band in its list position's colour with its edges, the
// selected one brighter, outlined and with two round edge handles at half
// height; then the playhead, a red line with a round knob at its top.
// Nothing is clamped to the strip: a time outside
// the file is drawn outside it. Without a timeline nothing is drawn.
namespace WaveformPainter {

// Side of the square holding an edge handle and of the seek knob.
constexpr double knobSize = 12;

// The colour of the segment at a list position: blue, green, orange, purple,
// pink, gray, red, yellow, then again from blue; a lighter shade on a dark
// palette.
QColor segmentColor(qsizetype index, const QPalette& palette);
// Every band a segment may lay over the strip, at its strongest (selected).
QList<QColor> bandColours(const QPalette& palette);
QColor playheadColor();

void paintOverlays(QPainter& painter, const WaveformScene& scene, const QPalette& palette);

// The seek knob's square: centred on the playhead at the top of the strip.
QRectF knobRect(const WaveformScene& scene);
// What a move of the playhead from one time to another repaints: the line
// and the knob at both places.
QRectF playheadArea(const WaveformScene& scene, double time);

} // namespace WaveformPainter
