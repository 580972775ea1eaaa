/*
 * Converts a volume factor to decibels, as a number or as text.
 */
#include "cutter/views/VolumeDecibels.h"

#include "core/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace VolumeDecibels {

double of(double volume)
{
    // The floor keeps log10 away from zero and negative factors; 0.5 gives about -6.02.
    return 20 * std::log10(std::max(volume, 0.001));
}

QString text(double volume)
{
    return NumberFormat::fixed(of(volume), 1);
}

} // namespace VolumeDecibels
