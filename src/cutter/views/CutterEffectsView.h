#pragma once

#include "uikit/VelkBinding.h"

#include <QWidget>

#include <functional>

class CommitField;
class QCheckBox;
class QLabel;
class QPushButton;
class VolumeSlider;

// A stand-alone panel over a volume and two fades, given as bindings: the
// volume as a slider with its decibel readout, each fade as a switch with its
// length (shown only while the fade is on), and "Apply to All Segments".
// Nothing in the program shows it; the segment editor sheet and the property
// strip do its job there.
//
// The length fields show their value with one decimal ("2.0") when the panel
// is shown and whenever the value changes; Return writes what reads by the
// time fields' number rule (full stop as separator, any value) and leaves
// text that does not read as it was typed.
class CutterEffectsView : public QWidget
{
    Q_OBJECT

public:
    CutterEffectsView(VelkBinding<double> volume, VelkBinding<bool> fadeIn, VelkBinding<double> fadeInDuration,
                      VelkBinding<bool> fadeOut, VelkBinding<double> fadeOutDuration,
                      std::function<void()> onApplyToAll, QWidget* parent = nullptr);
    ~CutterEffectsView() override;

    QLabel* volumeLabel() const { return volumeText_; }
    VolumeSlider* volumeSlider() const { return volumeSlider_; }
    QCheckBox* fadeInToggle() const { return fadeInToggle_; }
    CommitField* fadeInField() const { return fadeInField_; }
    QCheckBox* fadeOutToggle() const { return fadeOutToggle_; }
    CommitField* fadeOutField() const { return fadeOutField_; }
    QPushButton* applyToAllButton() const { return applyToAll_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showVolume();
    void showFades();
    void showLengths();

    VelkBinding<double> volume_;
    VelkBinding<bool> fadeIn_;
    VelkBinding<double> fadeInDuration_;
    VelkBinding<bool> fadeOut_;
    VelkBinding<double> fadeOutDuration_;
    std::function<void()> onApplyToAll_;

    QLabel* volumeText_;
    VolumeSlider* volumeSlider_;
    QCheckBox* fadeInToggle_;
    CommitField* fadeInField_;
    QLabel* fadeInUnit_;
    QCheckBox* fadeOutToggle_;
    CommitField* fadeOutField_;
    QLabel* fadeOutUnit_;
    QPushButton* applyToAll_;
};
