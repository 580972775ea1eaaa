#pragma once

#include "services/media/VelkMediaFormat.h"
#include "uikit/VelkBinding.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

// A stand-alone panel over an output format's container and sample rate and
// the two silence detection settings, given as bindings. Nothing in the
// program shows it; the editor's format row and the silence settings sheet
// do its job there.
//
// The container picker changes only the container; the rate picker offers
// 44100, 48000 and 96000 Hz, shows 44100 for a format that keeps the
// source's rate (0) and nothing for a rate it does not offer, and changes
// only the rate. The level is a slider from -60 to -20 dB, read out as a
// whole number; the shortest silence a stepper from 0.3 to 5.0 s in tenths.
class CutterSettingView : public QWidget
{
    Q_OBJECT

public:
    static const QList<qint64> sampleRates;
    static constexpr double minimumSilence = 0.3;
    static constexpr double maximumSilence = 5.0;
    static constexpr double silenceStep = 0.1;

    CutterSettingView(VelkBinding<VelkMediaFormat> outputFormat, VelkBinding<double> threshold,
                      VelkBinding<double> minSilenceDuration, QWidget* parent = nullptr);
    ~CutterSettingView() override;

    // "Threshold: -30 dB": the level cut toward zero; a placeholder for a
    // level no whole number can show.
    static QString thresholdText(double threshold);
    // One step of the stepper, up or down, kept within its range.
    static double stepped(double seconds, int direction);

    QComboBox* formatPicker() const { return formatPicker_; }
    QComboBox* ratePicker() const { return ratePicker_; }
    QLabel* thresholdLabel() const { return thresholdText_; }
    QSlider* thresholdSlider() const { return thresholdSlider_; }
    QLabel* minDurationLabel() const { return minDurationText_; }
    QToolButton* stepUpButton() const { return stepUp_; }
    QToolButton* stepDownButton() const { return stepDown_; }

private:
    void showFormat();
    void showThreshold();
    void showMinDuration();

    VelkBinding<VelkMediaFormat> outputFormat_;
    VelkBinding<double> threshold_;
    VelkBinding<double> minSilenceDuration_;

    QComboBox* formatPicker_;
    QComboBox* ratePicker_;
    QLabel* thresholdText_;
    QSlider* thresholdSlider_;
    QLabel* minDurationText_;
    QToolButton* stepUp_;
    QToolButton* stepDown_;
    bool showing_ = false;
};
