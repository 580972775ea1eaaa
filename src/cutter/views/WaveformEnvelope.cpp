#include "cutter/views/WaveformEnvelope.h"

#include "cutter/views/WaveformScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace WaveformEnvelope {

int imageWidth(double width)
{
    // Widths beyond any screen are kept to something an image can hold.
    const double whole = std::trunc(std::clamp(width, 1.0, 1.0e6));
    return std::max(1, int(whole));
}

QColor color(bool dark)
{
    return dark ? QColor::fromRgbF(0.3f, 0.4f, 0.55f) : QColor::fromRgbF(0.72f, 0.8f, 0.92f);
}

namespace {

// The tallest bar height (as a fraction of the half height) reaching into
// each pixel column; -1 where no bar reaches.
std::vector<float> columnPeaks(const QList<float>& samples, int width)
{
    std::vector<float> peaks(size_t(width), -1.0f);
    float* const peak = peaks.data();
    const double step = double(width) / double(samples.size());
    const double barWidth = std::max(0.5, step);
    const float* const data = samples.constData();
    const qsizetype count = samples.size();
    for (qsizetype i = 0; i < count; ++i) {
        const float amplitude = std::fabs(data[i]) * 0.8f;
        const double left = double(i) * step;
        const double right = left + barWidth;
        // The columns the bar [left, right) reaches into: from the one
        // holding its left edge to the one before its right edge.
        const int first = int(left);
        int last = int(right);
        if (double(last) == right)
            --last;
        last = std::min(last, width - 1);
        for (int column = first; column <= last; ++column)
            peak[column] = std::max(peak[column], amplitude);
    }
    return peaks;
}

} // namespace

QImage render(const QList<float>& samples, double width, bool dark)
{
    if (samples.isEmpty())
        return {};
    const int w = imageWidth(width);
    const int h = int(WaveformScene::height);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);

    const QRgb opaque = color(dark).rgba();
    const double middle = h / 2.0;
    const std::vector<float> peaks = columnPeaks(samples, w);
    for (int column = 0; column < w; ++column) {
        const float peak = peaks[size_t(column)];
        if (peak < 0)
            continue;
        const double top = middle - middle * double(peak);
        const double bottom = top + std::max(0.5, double(h) * double(peak));
        const int firstRow = std::max(0, int(std::floor(top)));
        const int lastRow = std::min(h - 1, int(std::ceil(bottom)) - 1);
        for (int row = firstRow; row <= lastRow; ++row) {
            const double covered = std::min(bottom, row + 1.0) - std::max(top, double(row));
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            if (covered >= 1.0) {
                line[column] = opaque;
            } else if (covered > 0) {
                const int alpha = int(std::lround(covered * 255));
                line[column] = qPremultiply(qRgba(qRed(opaque), qGreen(opaque), qBlue(opaque), alpha));
            }
        }
    }
    return image;
}

} // namespace WaveformEnvelope
