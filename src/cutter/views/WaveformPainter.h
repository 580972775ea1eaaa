#pragma once

#include "cutter/views/ColumnLayers.h"
#include "cutter/views/WaveformScene.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRectF>

#include <optional>
#include <vector>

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

// What the segments put on the strip, worked out once for a scene and drawn
// as often as needed: a moving playhead repaints over the same segments many
// times a second, and working them out goes over every segment. The plain
// bands and edges are merged per pixel column (see OverlayColumns).
class OverlayPlan
{
public:
    // The scene's segments over the strip's whole width; nothing without a
    // timeline.
    static OverlayPlan of(const WaveformScene& scene, const QPalette& palette);

    // Draws what crosses the painter's clip (everything without one).
    void paint(QPainter& painter) const;

private:
    // A selected segment: drawn on its own between the plain fills of the
    // segments before it and those after it.
    struct Selected
    {
        QColor colour;
        double x1 = 0;
        double x2 = 0;
        double bandWidth = 0;
    };
    struct Step
    {
        ColumnLayers plain;
        std::optional<Selected> selected;
    };

    std::vector<Step> steps_;
};

// The playhead over everything else; nothing without a timeline.
void paintPlayhead(QPainter& painter, const WaveformScene& scene);

// The plan of the scene, then its playhead.
void paintOverlays(QPainter& painter, const WaveformScene& scene, const QPalette& palette);

// The seek knob's square: centred on the playhead at the top of the strip.
QRectF knobRect(const WaveformScene& scene);
// What a move of the playhead from one time to another repaints: the line
// and the knob at both places.
QRectF playheadArea(const WaveformScene& scene, double time);

} // namespace WaveformPainter
