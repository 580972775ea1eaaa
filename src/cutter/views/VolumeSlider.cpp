/*
 * Maps volume factors to whole slider positions and back, with showing_ separating shown values
 * from the user's.
 */
#include "cutter/views/VolumeSlider.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int stepsPerUnit = 1000;

} // namespace

VolumeSlider::VolumeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, int(maximumVolume * stepsPerUnit));
    // Steps of 10 and 100 positions, a volume change of 0.01 and 0.1.
    setSingleStep(stepsPerUnit / 100);
    setPageStep(stepsPerUnit / 10);
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (!showing_)
            emit volumeEdited(double(value) / stepsPerUnit);
    });
}

double VolumeSlider::volume() const
{
    return double(value()) / stepsPerUnit;
}

void VolumeSlider::showVolume(double volume)
{
    // std::clamp would pass a NaN through to the rounding; infinities count as 0 too.
    const double limited = std::isfinite(volume) ? std::clamp(volume, 0.0, maximumVolume) : 0.0;
    // setValue() emits valueChanged before it returns, so the flag must be up around the call.
    showing_ = true;
    setValue(int(std::lround(limited * stepsPerUnit)));
    showing_ = false;
}
