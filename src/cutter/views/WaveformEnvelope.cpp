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

// The first sample index, not before `from`, whose bar starts beyond `bound`
// (at or beyond it unless `strictly`), found from an estimate and checked
// with the very product the bars are placed by.
qsizetype firstBarStartingBeyond(double bound, bool strictly, qsizetype from, qsizetype count, double step)
{
    auto beyond = [&](qsizetype i) {
        const double left = double(i) * step;
        return strictly ? left > bound : left >= bound;
    };
    const double estimate = std::clamp(bound / step, 0.0, double(count));
    qsizetype i = std::max(from, qsizetype(estimate));
    while (i > from && beyond(i - 1))
        --i;
    while (i < count && !beyond(i))
        ++i;
    return i;
}

// The largest magnitude of a run of samples, in eight independent lanes so
// that the compiler can use vector instructions.
float largestMagnitude(const float* begin, const float* end)
{
    constexpr int lanes = 8;
    float lane[lanes] = {};
    const float* at = begin;
    for (; end - at >= lanes; at += lanes) {
        for (int k = 0; k < lanes; ++k) {
            const float magnitude = std::fabs(at[k]);
            lane[k] = magnitude > lane[k] ? magnitude : lane[k];
        }
    }
    float largest = 0.0f;
    for (float value : lane)
        largest = std::max(largest, value);
    for (; at < end; ++at)
        largest = std::max(largest, std::fabs(*at));
    return largest;
}

} // namespace

// Bar i spans [i × step, i × step + barWidth), so the bars that reach into
// column c are those with c - barWidth < i × step < c + 1: a run of
// consecutive samples. Each column takes the largest |s| of its run, scaled
// once (scaling by a positive factor keeps the order).
std::vector<float> columnPeaks(const QList<float>& samples, int width)
{
    std::vector<float> peaks(size_t(std::max(0, width)), -1.0f);
    const qsizetype count = samples.size();
    if (count == 0 || width <= 0)
        return peaks;
    const double step = double(width) / double(count);
    const double barWidth = std::max(0.5, step);
    const float* const data = samples.constData();
    qsizetype low = 0;
    qsizetype high = 0;
    for (int column = 0; column < width; ++column) {
        high = firstBarStartingBeyond(column + 1.0, false, high, count, step);
        low = firstBarStartingBeyond(column - barWidth, true, low, count, step);
        if (low < high)
            peaks[size_t(column)] = largestMagnitude(data + low, data + high) * 0.8f;
    }
    return peaks;
}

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
