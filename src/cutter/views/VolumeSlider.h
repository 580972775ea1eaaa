#pragma once

#include "cutter/model/CutterSegment.h"

#include <QSlider>

// A horizontal slider over the volume factors 0 to 2, fine enough to count as
// stepless (a thousandth). It reports only what the user does: showing a
// volume moves the knob and reports nothing.
class VolumeSlider : public QSlider
{
    Q_OBJECT

public:
    static constexpr double maximumVolume = CutterSegment::maximumVolume;

    explicit VolumeSlider(QWidget* parent = nullptr);

    double volume() const;
    void showVolume(double volume);

signals:
    // For every value the user moves the slider to.
    void volumeEdited(double volume);

private:
    bool showing_ = false;
};
