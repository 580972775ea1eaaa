#include "uikit/SecondaryColour.h"

#include <QtMath>

#include <algorithm>
#include <functional>

namespace SecondaryColour {

namespace {

// How strong the text colour starts: clearly quieter than the text beside
// it, and readable on most palettes without raising it.
double startingStrength(Rank rank)
{
    return rank == Rank::text ? 0.6 : 0.45;
}

// The faint surfaces rows and boxes are painted with are at most this share
// of the text colour over the window or the base.
constexpr double surfaceShare = 0.1;

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor opaque(QColor colour)
{
    colour.setAlpha(255);
    return colour;
}

// `from` moved towards `to`, at least by `share` (0 to 1) and further where
// needed until the colour reads; `to` itself when even that falls short.
QColor blend(const QColor& from, const QColor& to, double share, const std::function<bool(const QColor&)>& reads)
{
    // In hundredths, so the steps add up exactly.
    for (int step = qCeil(std::clamp(share, 0.0, 1.0) * 100); step <= 100; ++step) {
        const QColor colour = mix(from, to, step / 100.0);
        if (reads(colour))
            return colour;
    }
    return opaque(to);
}

// Whether the colour has the contrast on every one of the backgrounds.
std::function<bool(const QColor&)> readsOn(QList<QColor> backgrounds, double minimum)
{
    return [backgrounds = std::move(backgrounds), minimum](const QColor& colour) {
        return std::all_of(backgrounds.begin(), backgrounds.end(),
                           [&](const QColor& behind) { return contrast(colour, behind) >= minimum; });
    };
}

// The backgrounds second-rank colours are painted on, and the text colour.
struct Surroundings
{
    QColor window;
    QList<QColor> backgrounds; // the window, the base, and the surfaces over them
    QColor text;
};

Surroundings surroundings(const QPalette& palette, QPalette::ColorGroup group)
{
    const QColor window = opaque(palette.color(group, QPalette::Window));
    const QColor base = opaque(palette.color(group, QPalette::Base));
    const QColor text = composite(window, palette.color(group, QPalette::WindowText));
    QColor surface = text;
    surface.setAlphaF(float(surfaceShare));
    return {window, {window, base, composite(window, surface), composite(base, surface)}, text};
}

} // namespace

double minimumContrast(Rank rank)
{
    return rank == Rank::text ? 4.5 : 3.0;
}

QColor onWindow(const QPalette& palette, Rank rank, QPalette::ColorGroup group)
{
    const Surroundings around = surroundings(palette, group);
    return blend(around.window, around.text, startingStrength(rank), readsOn(around.backgrounds, minimumContrast(rank)));
}

QColor onSelection(const QPalette& palette, Rank rank, QPalette::ColorGroup group)
{
    const QColor highlight = opaque(palette.color(group, QPalette::Highlight));
    const QColor text = composite(highlight, palette.color(group, QPalette::HighlightedText));
    const auto reads = readsOn({highlight}, minimumContrast(rank));
    if (!reads(text))
        return readableOnSelection(text, palette, rank, group);
    return blend(highlight, text, startingStrength(rank), reads);
}

QColor underOverlays(const QPalette& palette, const QList<QColor>& overlays, Rank rank, QPalette::ColorGroup group)
{
    const Surroundings around = surroundings(palette, group);
    const double minimum = minimumContrast(rank);
    const auto reads = [&](const QColor& colour) {
        return contrast(colour, around.window) >= minimum
            && std::all_of(overlays.begin(), overlays.end(), [&](const QColor& overlay) {
                   return contrast(composite(colour, overlay), composite(around.window, overlay)) >= minimum;
               });
    };
    if (reads(around.text))
        return blend(around.window, around.text, startingStrength(rank), reads);
    // A band of a bright colour may take more than the palette's own text
    // has: on towards black or white, as far as either goes.
    return blend(around.text, blackOrWhiteOn(around.window), 0, reads);
}

QColor readable(const QColor& colour, const QPalette& palette, Rank rank, QPalette::ColorGroup group)
{
    const Surroundings around = surroundings(palette, group);
    return blend(opaque(colour), around.text, 0, readsOn(around.backgrounds, minimumContrast(rank)));
}

QColor readableOnSelection(const QColor& colour, const QPalette& palette, Rank rank, QPalette::ColorGroup group)
{
    const QColor highlight = opaque(palette.color(group, QPalette::Highlight));
    const QColor text = composite(highlight, palette.color(group, QPalette::HighlightedText));
    const auto reads = readsOn({highlight}, minimumContrast(rank));
    if (reads(opaque(colour)))
        return opaque(colour);
    if (reads(text))
        return blend(opaque(colour), text, 0, reads);
    return blend(opaque(colour), blackOrWhiteOn(highlight), 0, reads);
}

QColor trackOnSelection(const QPalette& palette, QPalette::ColorGroup group)
{
    const QColor highlight = opaque(palette.color(group, QPalette::Highlight));
    const QColor text = composite(highlight, palette.color(group, QPalette::HighlightedText));
    const auto reads = readsOn({highlight}, minimumContrast(Rank::symbol));
    const QColor away = luminance(text) >= luminance(highlight) ? QColor(Qt::black) : QColor(Qt::white);
    if (reads(away))
        return blend(highlight, away, 0, reads);
    return readableOnSelection(highlight, palette, Rank::symbol, group);
}

QPalette placeholderPalette(const QPalette& palette)
{
    QPalette own;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        own.setColor(group, QPalette::PlaceholderText, onWindow(palette, Rank::text, group));
    own.setColor(QPalette::Disabled, QPalette::PlaceholderText, palette.color(QPalette::Disabled, QPalette::WindowText));
    return own;
}

QColor mix(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto channel = [share](double x, double y) { return float(x + (y - x) * share); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

QColor blackOrWhiteOn(const QColor& background)
{
    return contrast(Qt::white, background) >= contrast(Qt::black, background) ? QColor(Qt::white)
                                                                               : QColor(Qt::black);
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composite(const QColor& background, const QColor& overlay)
{
    return mix(opaque(background), opaque(overlay), overlay.alphaF());
}


} // namespace SecondaryColour
