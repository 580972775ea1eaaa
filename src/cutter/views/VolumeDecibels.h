#pragma once

#include <QString>

// The cutter's volume readout: 20 × log10 of the volume factor, counting a
// factor below 0.001 as 0.001, so silence reads -60.0 and 1 reads 0.0.
namespace VolumeDecibels {

double of(double volume);
// One decimal, with a full stop whatever the locale ("-6.0").
QString text(double volume);

} // namespace VolumeDecibels
