#include "cutter/views/OverlayColumns.h"


#include <algorithm>
#include <cmath>

namespace {

// What a column gets: nothing, its own fills in order, or one merged colour.
struct Column
{
    enum class Kind { empty, exact, merged };
    Kind kind = Kind::empty;
    int count = 0;
    const std::uint8_t* fills = nullptr;
    QRgb merged = 0;

    bool sameAs(const Column& other) const
    {
        if (kind != other.kind)
            return false;
        switch (kind) {
        case Kind::empty:
            return true;
        case Kind::exact:
            return count == other.count && std::equal(fills, fills + count, other.fills);
        case Kind::merged:
            return merged == other.merged;
        }
        return false;
    }
};

// Fills of one colour over another pile up as light through tinted glass:
// each lets through 1 - alpha of what lies below. The merged fill lets
// through what all of them together do, tinted by each colour as much as it
// darkens.
struct Depths
{
    double depth = 0;
    double red = 0;
    double green = 0;
    double blue = 0;

    void add(const Depths& other, double sign)
    {
        depth += sign * other.depth;
        red += sign * other.red;
        green += sign * other.green;
        blue += sign * other.blue;
    }

    static Depths of(const QColor& colour)
    {
        const double opacity = std::min(double(colour.alphaF()), 0.999);
        const double depth = -std::log1p(-opacity);
        return {depth, depth * colour.redF(), depth * colour.greenF(), depth * colour.blueF()};
    }

    QRgb colour() const
    {
        if (depth <= 0)
            return 0;
        const double opacity = -std::expm1(-depth);
        return QColor::fromRgbF(float(red / depth), float(green / depth), float(blue / depth), float(opacity)).rgba();
    }
};

} // namespace

namespace OverlayColumns {

std::vector<Fill> merged(int first, int end, int height, const Colours& colours, const Fills& fills)
{
    std::vector<Fill> merged;
    const int width = end - first;
    if (width <= 0)
        return merged;
    constexpr int k = exactFillsPerColumn;
    const auto within = [first, end](int& left, int& right) {
        left = std::max(left, first) - first;
        right = std::min(right, end) - first;
        return left < right;
    };

    // How many fills each column gets, and what they would make together:
    // each fill adds at its start and takes away past its end.
    std::vector<Depths> depthOf(size_t(colours.size()));
    for (qsizetype i = 0; i < colours.size(); ++i)
        depthOf[size_t(i)] = Depths::of(colours.at(i));
    std::vector<int> counts(size_t(width) + 1, 0);
    std::vector<Depths> depths(size_t(width) + 1);
    fills([&](int left, int right, std::uint8_t colour) {
        if (!within(left, right))
            return;
        ++counts[size_t(left)];
        --counts[size_t(right)];
        depths[size_t(left)].add(depthOf[colour], 1);
        depths[size_t(right)].add(depthOf[colour], -1);
    });
    for (size_t c = 1; c < size_t(width); ++c) {
        counts[c] += counts[c - 1];
        depths[c].add(depths[c - 1], 1);
    }

    // The columns of few fills get them in order. Each fill visits only
    // those columns of its span, skipping the others in one step each.
    std::vector<int> nextFew(size_t(width) + 1, width);
    for (int c = width - 1; c >= 0; --c) {
        const int count = counts[size_t(c)];
        nextFew[size_t(c)] = count > 0 && count <= k ? c : nextFew[size_t(c) + 1];
    }
    std::vector<std::uint8_t> sequences(size_t(width) * k);
    std::vector<int> lengths(size_t(width), 0);
    fills([&](int left, int right, std::uint8_t colour) {
        if (!within(left, right))
            return;
        for (int c = nextFew[size_t(left)]; c < right; c = nextFew[size_t(c) + 1])
            sequences[size_t(c) * k + size_t(lengths[size_t(c)]++)] = colour;
    });

    const auto column = [&](int c) {
        Column result;
        const int count = counts[size_t(c)];
        if (count == 0)
            return result;
        if (count <= k) {
            result.kind = Column::Kind::exact;
            result.count = count;
            result.fills = sequences.data() + size_t(c) * k;
        } else {
            result.kind = Column::Kind::merged;
            result.merged = depths[size_t(c)].colour();
        }
        return result;
    };
    int start = 0;
    Column run = column(0);
    const auto endRun = [&](int c) {
        const QRect rect(first + start, 0, c - start, height);
        if (run.kind == Column::Kind::exact) {
            for (int i = 0; i < run.count; ++i)
                merged.push_back({rect, colours.at(run.fills[i])});
        } else if (run.kind == Column::Kind::merged) {
            merged.push_back({rect, QColor::fromRgba(run.merged)});
        }
    };
    for (int c = 1; c < width; ++c) {
        const Column next = column(c);
        if (next.sameAs(run))
            continue;
        endRun(c);
        start = c;
        run = next;
    }
    endRun(width);
    return merged;
}

} // namespace OverlayColumns
