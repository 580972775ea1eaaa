#pragma once

#include <QList>
#include <QRectF>
#include <QTransform>

// Horizontal bands of a painted area, each thin enough in device lines that
// Qt's raster engine fills within it on the painting thread.
//
// Qt 6.4's raster engine hands every fill of 96 device lines or more to its
// thread pool. For one large fill that pays; for the thousands of narrow
// columns of the waveform strip's segments, waking the pool for each costs a
// hundred times the filling. What counts is device lines, not points: the
// strip's 100 points are 150 lines at a device pixel ratio of 1.5 and 200 at 2,
// so the bands are worked out from the painter's transform to its device.
namespace SerialFillBands {

// Device lines a band holds at most: a few below the pool's 96, so that a
// fill which straddles a rounded band edge stays below it too.
constexpr double linesPerBand = 90;

// Bands covering `area` (in the painter's coordinates) from top to bottom,
// as few as keep each within linesPerBand device lines, with every edge
// between two bands on a whole device line so that no line is filled twice
// or left out. The whole area as one band when the transform does more than
// scale and move.
QList<QRectF> of(const QRectF& area, const QTransform& toDevice);

} // namespace SerialFillBands
