/*
 * Paints icons from a table that pairs symbol names with functions drawing them in lines, arcs and
 * small fills. A lookup runs the function on the caller's painter; an unknown name leaves the
 * painter untouched, so the caller can choose the neutral mark instead. Coordinates belong to a 16
 * by 16 square with y growing downwards. Solid parts take their colour from the pen, so the pen
 * must be set before drawing. A function that changes the brush, pen or transform puts it back,
 * which lets glyphs be combined.
 */
#include "uikit/SymbolGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace {

using Glyph = std::function<void(QPainter&)>;

// Only the brush changes, and it is restored so that outlines drawn next are not filled too. The
// pen still strokes the edge, making the shape larger than its polygon by half the pen's width.
void filled(QPainter& p, const QPolygonF& polygon)
{
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(polygon);
    p.restore();
}

void dot(QPainter& p, QPointF centre, qreal radius)
{
    p.save();
    // Read before the pen is replaced, since NoPen brings a pen without this colour. With no
    // stroke the dot has exactly the given radius, however wide the caller's pen is.
    const QColor colour = p.pen().color();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void xmark(QPainter& p)
{
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

// A circle open at the upper right, its arrowhead at the top pointing the way
// a clockwise turn goes.
void clockwise(QPainter& p)
{
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. From 90
    // degrees, 300 more end at 390, that is 30, so the gap lies between 30 and 90.
    p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 300 * 16);
    filled(p, QPolygonF({QPointF(7.5, 1), QPointF(10.5, 3), QPointF(7.5, 5)}));
}

void headphones(QPainter& p)
{
    // The upper half of an ellipse centred on (8, 9): the band ends at (3, 9) and (13, 9), level
    // with the tops of the two ear cups.
    p.drawArc(QRectF(3, 3, 10, 12), 0, 180 * 16);
    p.save();
    p.setBrush(p.pen().color());
    p.drawRoundedRect(QRectF(2.5, 9, 2.5, 4.5), 1, 1);
    p.drawRoundedRect(QRectF(11, 9, 2.5, 4.5), 1, 1);
    p.restore();
}

void note(QPainter& p)
{
    dot(p, QPointF(6, 12), 2.3);
    // The stem stands at 8.2, just inside the head's right edge at 6 + 2.3 = 8.3, so the two join
    // without a gap.
    p.drawLine(QPointF(8.2, 12), QPointF(8.2, 2.5));
    p.drawLine(QPointF(8.2, 2.5), QPointF(12.5, 4.5));
}

void noteList(QPainter& p)
{
    p.drawLine(QPointF(2, 3.5), QPointF(9, 3.5));
    p.drawLine(QPointF(2, 7), QPointF(9, 7));
    // Shorter than the lines above to leave room for the note's head, which reaches from 8.2 to
    // 11.8.
    p.drawLine(QPointF(2, 10.5), QPointF(6, 10.5));
    dot(p, QPointF(10, 12.5), 1.8);
    p.drawLine(QPointF(11.7, 12.5), QPointF(11.7, 5));
    p.drawLine(QPointF(11.7, 5), QPointF(14, 6));
}

void gear(QPainter& p)
{
    const QPointF centre(8, 8);
    // Each tooth is the same upright stroke, starting on the ring's radius of 4.5 and turned by a
    // multiple of 45 degrees. Restoring on every pass keeps the turns from adding up.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(i * 45.0);
        p.drawLine(QPointF(0, -4.5), QPointF(0, -6.8));
        p.restore();
    }
    p.drawEllipse(centre, 4.5, 4.5);
    p.drawEllipse(centre, 1.6, 1.6);
}

void repeat(QPainter& p)
{
    // Two arcs of 140 degrees leave gaps of 40 at the left and right for the arrowheads. The
    // second arrowhead is the first turned by half a circle about (8, 8): (1.5, 6.5) becomes
    // (14.5, 9.5).
    p.drawArc(QRectF(3, 3, 10, 10), 20 * 16, 140 * 16);
    p.drawArc(QRectF(3, 3, 10, 10), 200 * 16, 140 * 16);
    filled(p, QPolygonF({QPointF(1.5, 6.5), QPointF(3.2, 9.5), QPointF(5.2, 6.8)}));
    filled(p, QPolygonF({QPointF(14.5, 9.5), QPointF(12.8, 6.5), QPointF(10.8, 9.2)}));
}

void eye(QPainter& p)
{
    QPainterPath outline;
    outline.moveTo(1.5, 8);
    // A quadratic curve goes only halfway to its control point, so the lids peak at y 4.75 and
    // 11.25 rather than 1.5 and 14.5. The pupil, from 5.8 to 10.2, fits between them.
    outline.quadTo(8, 1.5, 14.5, 8);
    outline.quadTo(8, 14.5, 1.5, 8);
    p.drawPath(outline);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
}

void eyeSlash(QPainter& p)
{
    eye(p);
    p.drawLine(QPointF(3, 14), QPointF(13, 2));
}

void sliders(QPainter& p)
{
    // Knob positions along the three tracks, which lie at y 3.5, 8 and 12.5. The loop count must
    // match this array.
    const qreal knobs[] = {10, 5, 11};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 3.5 + i * 4.5;
        p.drawLine(QPointF(2, y), QPointF(14, y));
        dot(p, QPointF(knobs[i], y), 1.8);
    }
}

void pencil(QPainter& p)
{
    p.drawPolygon(QPolygonF({QPointF(2.5, 13.5), QPointF(3, 10.5), QPointF(10.5, 3), QPointF(13, 5.5),
                             QPointF(5.5, 13)}));
    // Parallel to the pencil's upper end and 1.5 in from it on both axes, marking off the tip
    // opposite the point.
    p.drawLine(QPointF(9, 4.5), QPointF(11.5, 7));
}

void play(QPainter& p)
{
    filled(p, QPolygonF({QPointF(5, 3), QPointF(13, 8), QPointF(5, 13)}));
}

void pause(QPainter& p)
{
    p.save();
    p.setBrush(p.pen().color());
    p.drawRect(QRectF(4.5, 3.5, 2, 9));
    p.drawRect(QRectF(9.5, 3.5, 2, 9));
    p.restore();
}

void stop(QPainter& p)
{
    p.save();
    p.setBrush(p.pen().color());
    p.drawRoundedRect(QRectF(4, 4, 8, 8), 1.2, 1.2);
    p.restore();
}

void trash(QPainter& p)
{
    p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
    p.drawLine(QPointF(6.5, 4), QPointF(6.5, 2.2));
    p.drawLine(QPointF(6.5, 2.2), QPointF(9.5, 2.2));
    p.drawLine(QPointF(9.5, 2.2), QPointF(9.5, 4));
    p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(12, 4), QPointF(11.2, 14), QPointF(4.8, 14)}));
    p.drawLine(QPointF(8, 6.5), QPointF(8, 11.5));
}

void speaker(QPainter& p)
{
    filled(p, QPolygonF({QPointF(1.5, 6), QPointF(4.5, 6), QPointF(8, 3), QPointF(8, 13), QPointF(4.5, 10),
                         QPointF(1.5, 10)}));
    // Runs from 50 degrees below three o'clock to 50 above it, so the wave bulges right, away from
    // the cone.
    p.drawArc(QRectF(6, 4.5, 7, 7), -50 * 16, 100 * 16);
}

void waveform(QPainter& p)
{
    // Full bar heights, centred on y 8: the 12 at x 10 runs from 2 to 14. Seven bars two apart
    // fill x 2 to 14.
    const qreal heights[] = {2, 6, 10, 5, 12, 7, 3};
    for (int i = 0; i < 7; ++i) {
        const qreal x = 2 + i * 2;
        p.drawLine(QPointF(x, 8 - heights[i] / 2), QPointF(x, 8 + heights[i] / 2));
    }
}

void arrowRight(QPainter& p)
{
    p.drawLine(QPointF(2.5, 8), QPointF(13, 8));
    p.drawLine(QPointF(9, 4), QPointF(13, 8));
    p.drawLine(QPointF(13, 8), QPointF(9, 12));
}

void chevronDown(QPainter& p)
{
    p.drawPolyline(QPolygonF({QPointF(3.5, 6), QPointF(8, 10.5), QPointF(12.5, 6)}));
}

void grid(QPainter& p)
{
    for (qreal x : {4.5, 11.5}) {
        for (qreal y : {4.5, 11.5})
            p.drawEllipse(QPointF(x, y), 2.5, 2.5);
    }
}

void clock(QPainter& p)
{
    // Starts at 120 degrees and ends at 60, open across the top. The start, near (5, 2.8), meets
    // the arrowhead's corner.
    p.drawArc(QRectF(2, 2, 12, 12), 120 * 16, 300 * 16);
    filled(p, QPolygonF({QPointF(1, 3.5), QPointF(3.8, 6.2), QPointF(5.2, 2.5)}));
    p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
    p.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
}

void exclamationmark(QPainter& p)
{
    p.drawLine(QPointF(8, 3.5), QPointF(8, 9.5));
    dot(p, QPointF(8, 12.5), 1.1);
}

void checkmark(QPainter& p)
{
    p.drawPolyline(QPolygonF({QPointF(3.5, 8.5), QPointF(6.8, 11.8), QPointF(12.5, 4.5)}));
}

void doc(QPainter& p)
{
    p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(9.5, 1.5), QPointF(12.5, 4.5), QPointF(12.5, 14.5),
                             QPointF(3.5, 14.5)}));
    p.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
}

void docPlus(QPainter& p)
{
    // Only the page's upper part is closed. Below y 8 just the left edge and a piece of the bottom
    // follow, leaving the lower right corner free for the plus.
    p.drawPolygon(QPolygonF({QPointF(2.5, 1.5), QPointF(8, 1.5), QPointF(11, 4.5), QPointF(11, 8),
                             QPointF(2.5, 8), QPointF(2.5, 1.5)}));
    p.drawLine(QPointF(2.5, 8), QPointF(2.5, 14.5));
    p.drawLine(QPointF(2.5, 14.5), QPointF(8, 14.5));
    p.drawLine(QPointF(11.5, 9), QPointF(11.5, 15));
    p.drawLine(QPointF(8.5, 12), QPointF(14.5, 12));
}

void folder(QPainter& p)
{
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5),
                             QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
}

// A drive seen from the front: a flat box with its light at the right.
void internalDrive(QPainter& p)
{
    p.drawRoundedRect(QRectF(1.5, 5, 13, 6.5), 1.5, 1.5);
    dot(p, QPointF(11.8, 8.25), 0.9);
}

void clockFace(QPainter& p)
{
    p.drawEllipse(QPointF(8, 8), 6, 6);
    p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
    p.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
}

void magnifyingglass(QPainter& p)
{
    p.drawEllipse(QPointF(6.8, 6.8), 4.3, 4.3);
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
}

void playRectangle(QPainter& p)
{
    p.drawRoundedRect(QRectF(1.5, 3, 13, 10), 2, 2);
    filled(p, QPolygonF({QPointF(6.5, 5.5), QPointF(10.5, 8), QPointF(6.5, 10.5)}));
}

// A glyph inside a ring, drawn smaller so both fit the grid.
Glyph circled(const Glyph& inner)
{
    // Captured by copy, because the returned function lives on in the table after the argument is
    // gone.
    return [inner](QPainter& p) {
        p.drawEllipse(QPointF(8, 8), 7, 7);
        p.save();
        // Shrinks about the centre (8, 8) rather than the origin; the last translation acts on the
        // points first. An x of 13 becomes 8 + 5 * 0.55 = 10.75. A pen that is not cosmetic gets
        // thinner by the same factor.
        p.translate(8, 8);
        p.scale(0.55, 0.55);
        p.translate(-8, -8);
        inner(p);
        p.restore();
    };
}

const QHash<QString, Glyph>& glyphs()
{
    // Built on the first call and constant afterwards, so iterators into it stay valid. Names
    // match exactly, case included, and several may share one drawing.
    static const QHash<QString, Glyph> table = {
        {QStringLiteral("xmark"), xmark},
        {QStringLiteral("arrow.clockwise"), clockwise},
        {QStringLiteral("headphones.circle"), circled(headphones)},
        {QStringLiteral("music.note"), note},
        {QStringLiteral("music.quarternote.3"), note},
        {QStringLiteral("music.note.list"), noteList},
        {QStringLiteral("gearshape"), gear},
        {QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90.circle"), circled(repeat)},
        {QStringLiteral("repeat.circle"), circled(repeat)},
        {QStringLiteral("eye"), eye},
        {QStringLiteral("eye.slash"), eyeSlash},
        {QStringLiteral("slider.horizontal.3"), sliders},
        {QStringLiteral("pencil"), pencil},
        {QStringLiteral("play.circle"), circled(play)},
        {QStringLiteral("pause.circle"), circled(pause)},
        {QStringLiteral("stop.circle"), circled(stop)},
        {QStringLiteral("stop.fill"), stop},
        {QStringLiteral("play.rectangle"), playRectangle},
        {QStringLiteral("trash"), trash},
        {QStringLiteral("speaker.wave.1"), speaker},
        {QStringLiteral("waveform"), waveform},
        {QStringLiteral("arrow.right"), arrowRight},
        {QStringLiteral("arrow.forward"), arrowRight},
        {QStringLiteral("chevron.down"), chevronDown},
        {QStringLiteral("circle.grid.2x2"), grid},
        {QStringLiteral("clock.arrow.circlepath"), clock},
        {QStringLiteral("exclamationmark.circle"), circled(exclamationmark)},
        {QStringLiteral("checkmark.circle"), circled(checkmark)},
        {QStringLiteral("doc"), doc},
        {QStringLiteral("doc.badge.plus"), docPlus},
        {QStringLiteral("folder"), folder},
        {QStringLiteral("internaldrive"), internalDrive},
        {QStringLiteral("clock"), clockFace},
        {QStringLiteral("magnifyingglass"), magnifyingglass},
    };
    return table;
}

} // namespace

namespace SymbolGlyphs {

bool draw(QPainter& painter, const QString& symbolName)
{
    const auto found = glyphs().constFind(symbolName);
    if (found == glyphs().constEnd())
        return false;
    found.value()(painter);
    return true;
}

void drawUnknown(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2.5, 2.5);
}

QStringList names()
{
    // In the hash's order, which is arbitrary and can differ between runs; sort where the order
    // matters.
    return glyphs().keys();
}

} // namespace SymbolGlyphs
