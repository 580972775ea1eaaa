#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <string>

// A pixel as its eight hexadecimal digits, alpha first.
inline std::string pixelHex(QRgb pixel)
{
    return QString::number(pixel, 16).rightJustified(8, QLatin1Char('0')).toStdString();
}

// Whether two pictures of the same size hold the same pixels; the first few
// that differ are reported where they are, with both values.
inline testing::AssertionResult samePixels(const QImage& drawn, const QImage& expected)
{
    if (drawn.size() != expected.size())
        return testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    testing::AssertionResult result = testing::AssertionFailure();
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (drawn.pixel(x, y) != expected.pixel(x, y) && differing++ < 3) {
                result << "at " << x << "," << y << ": " << pixelHex(drawn.pixel(x, y)) << " instead of "
                       << pixelHex(expected.pixel(x, y)) << "; ";
            }
        }
    }
    if (differing == 0)
        return testing::AssertionSuccess();
    return result << differing << " pixels differ";
}
