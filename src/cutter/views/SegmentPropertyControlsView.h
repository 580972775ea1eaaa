#pragma once

#include "cutter/model/CutterSegment.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <memory>

class CommitField;
class QCheckBox;
class QLabel;
class VolumeSlider;

// A compact strip of controls for one segment, shown in the editor's
// transport row for the selected segment: start and end as numbers (two
// decimals, the user's locale), the volume as a slider with its decibel
// readout, and each fade as a switch with its length (the length field
// stays visible, only disabled, while its fade is off).
//
// Every control writes the segment as soon as its value is committed (a
// field on Return or when it loses focus, once per edit; the slider for
// every value it reports), then calls onChanged once. A start is kept at
// most the end minus the shortest length and at least 0; an end at least the
// start plus the shortest length and at most the file's length (see
// SegmentTimeLimits); text that does not read as a number writes nothing.
// The strip follows every change of the segment, whoever makes it, and never
// writes back while it shows one.
class SegmentPropertyControlsView : public QWidget
{
    Q_OBJECT

public:
    SegmentPropertyControlsView(std::shared_ptr<CutterSegment> segment, double totalDuration,
                                std::function<void()> onChanged, QWidget* parent = nullptr);
    ~SegmentPropertyControlsView() override;

    // Shows another segment (the editor's selection moved).
    void setSegment(std::shared_ptr<CutterSegment> segment);
    const std::shared_ptr<CutterSegment>& segment() const { return segment_; }
    void setTotalDuration(double seconds) { totalDuration_ = seconds; }

    CommitField* startField() const { return start_; }
    CommitField* endField() const { return end_; }
    VolumeSlider* volumeSlider() const { return volume_; }
    QLabel* decibelLabel() const { return decibels_; }
    QCheckBox* fadeInToggle() const { return fadeIn_; }
    CommitField* fadeInField() const { return fadeInLength_; }
    QCheckBox* fadeOutToggle() const { return fadeOut_; }
    CommitField* fadeOutField() const { return fadeOutLength_; }

private:
    void refresh();
    void changed();

    std::shared_ptr<CutterSegment> segment_;
    double totalDuration_;
    std::function<void()> onChanged_;
    QMetaObject::Connection segmentConnection_;

    CommitField* start_;
    CommitField* end_;
    VolumeSlider* volume_;
    QLabel* decibels_;
    QCheckBox* fadeIn_;
    CommitField* fadeInLength_;
    QCheckBox* fadeOut_;
    CommitField* fadeOutLength_;
};
