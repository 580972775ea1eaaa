#pragma once

#include "cutter/views/OverlayColumns.h"

#include <QRgb>

#include <vector>

class QPainter;

// Merged column fills (see OverlayColumns) drawn as a few layers instead of
// one fill each, to the same pixels.
//
// Qt's raster engine fills a rectangle line by line, and for a fill one or
// two device pixels wide nearly all the work of a line is setting it up: with
// thousands of segments the strip holds thousands of such fills, each over
// every device line of the strip. Fills in different columns do not touch, so
// only the order within a column matters: the first fill of every column is
// one layer, the second another, and so on. Each layer is one line of an
// image at device resolution, each column's pixels in its fill's colour,
// repeated down the strip as a brush that fills in long runs of pixels.
// Blending such a brush over what lies below takes the same arithmetic, pixel
// for pixel, as filling with each colour, and the columns are cut on the
// device pixels the fills would cover.
class ColumnLayers
{
public:
    ColumnLayers() = default;
    // `fills` as OverlayColumns::merged hands them: a column's fills one
    // after another, over the same rectangle.
    explicit ColumnLayers(std::vector<OverlayColumns::Fill> fills);

    // Draws what crosses the painter's clip (everything without one).
    void paint(QPainter& painter) const;

private:
    struct Layered
    {
        int left;
        int width;
        int layer;
        QRgb premultiplied;
    };

    // One fill each, where a device pixel is not simply a scaled and moved
    // point, or the painter blends in a way of its own.
    void paintEachFill(QPainter& painter) const;

    std::vector<OverlayColumns::Fill> fills_;
    std::vector<Layered> layered_;
    int layers_ = 0;
};
