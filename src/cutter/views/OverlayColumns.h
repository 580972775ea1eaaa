#pragma once

#include <QColor>
#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

// Translucent fills that each cover whole pixel columns over the strip's full
// height (the bands and edges of segments that are not selected), merged per
// column: as many fills as the strip has columns at most, whatever the number
// of segments, so a frame of a project with a hundred thousand segments costs
// about what one with a hundred does.
//
// A column crossed by only a few fills gets exactly those, in their order: it
// looks just as drawing each fill on its own would make it. A column crowded
// by more gets one fill of the colour they make together over whatever lies
// below, which is what the eye can tell of them anyway. Neighbouring columns
// that would get the same fills get them as one.
namespace OverlayColumns {

// A colour of the fills, by number: at most 256 of them.
using Colours = QList<QColor>;

// Fills more than this in one column are merged into one.
constexpr int exactFillsPerColumn = 8;

// One fill to draw, in a colour of its own.
struct Fill
{
    QRect rect;
    QColor colour;
};

// Hands every fill in order to `add`: one of the colour numbered `colour`
// over the columns from `left` up to (not including) `right`. Called twice,
// so that nothing need be kept of fills that are merged away.
using AddFill = std::function<void(int left, int right, std::uint8_t colour)>;
using Fills = std::function<void(const AddFill& add)>;

// What to draw of the fills over the columns from `first` up to `end`, in
// order, at the strip's full height; fills elsewhere are dropped.
std::vector<Fill> merged(int first, int end, int height, const Colours& colours, const Fills& fills);

} // namespace OverlayColumns
