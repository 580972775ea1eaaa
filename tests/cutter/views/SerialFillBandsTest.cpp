// The bands the waveform strip is painted in: together exactly the strip, cut
// on whole device lines, and each thinner than the 96 device lines from which
// Qt 6.4's raster engine hands a fill to its thread pool.
#include "cutter/views/SerialFillBands.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fills of this many device lines still stay on the painting thread.
constexpr double linesFilledInPlace = 95;

TEST(SerialFillBands, CoverTheAreaInWholeDeviceLinesFewEnoughToBeFilledInPlace)
{
    struct Case
    {
        const char* name;
        QTransform toDevice;
        int bands;
    };
    const Case cases[] = {
        {"ratio 1", QTransform::fromScale(1, 1), 2},
        {"ratio 1.25", QTransform::fromScale(1.25, 1.25), 2},
        {"ratio 1.5", QTransform::fromScale(1.5, 1.5), 2},
        {"ratio 1.75", QTransform::fromScale(1.75, 1.75), 2},
        {"ratio 2", QTransform::fromScale(2, 2), 3},
        {"ratio 3", QTransform::fromScale(3, 3), 4},
        // A strip 37 points down its window at 1.5 starts half-way into a line.
        {"ratio 1.5, half a line down", QTransform(1.5, 0, 0, 1.5, 7.5, 55.5), 2},
        {"ratio 2, moved", QTransform(2, 0, 0, 2, 10, 74), 3},
    };
    const QRectF strip(0, 0, 400, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QRectF> bands = SerialFillBands::of(strip, c.toDevice);
        ASSERT_EQ(bands.size(), c.bands);
        EXPECT_EQ(bands.first().top(), strip.top());
        EXPECT_EQ(bands.last().bottom(), strip.bottom());
        for (qsizetype i = 0; i < bands.size(); ++i) {
            const QRectF device = c.toDevice.mapRect(bands[i]);
            EXPECT_EQ(bands[i].left(), strip.left());
            EXPECT_EQ(bands[i].width(), strip.width());
            EXPECT_GT(device.height(), 0);
            EXPECT_LE(device.height(), linesFilledInPlace) << "band " << i;
            if (i + 1 < bands.size()) {
                EXPECT_EQ(bands[i].bottom(), bands[i + 1].top()) << "band " << i;
                EXPECT_NEAR(device.bottom(), std::round(device.bottom()), 1e-9) << "band " << i;
            }
        }
    }
}

TEST(SerialFillBands, AnAreaTurnedOrSkewedIsOneBand)
{
    const QRectF strip(0, 0, 400, 100);
    QTransform turned;
    turned.rotate(90);
    EXPECT_EQ(SerialFillBands::of(strip, turned), QList<QRectF>{strip});
    EXPECT_EQ(SerialFillBands::of(strip, QTransform().shear(0.5, 0)), QList<QRectF>{strip});
    EXPECT_TRUE(SerialFillBands::of(QRectF(0, 0, 400, 0), QTransform::fromScale(2, 2)).isEmpty());
}

} // namespace
