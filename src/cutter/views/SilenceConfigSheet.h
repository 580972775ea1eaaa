#pragma once

#include "cutter/model/SilenceConfig.h"
#include "uikit/VelkBinding.h"

#include <QWidget>

#include <functional>

class CommitField;
class QPushButton;

// The silence detection settings sheet's content: the level below which
// audio counts as silence and the shortest silence that separates two
// segments, each a number field in the user's locale. The sheet edits copies
// taken from the bound settings when it is made (each time it is shown);
// text that does not read as a number keeps the field's previous value.
//
// "Save" (also Ctrl+Return) writes the level into the bound settings, then
// the duration (two assignments), stores the settings under
// SilenceConfig::storageKey and closes; "Cancel" only closes. No value is
// checked: a positive level or a duration of 0 is saved as it stands.
class SilenceConfigSheet : public QWidget
{
    Q_OBJECT

public:
    SilenceConfigSheet(VelkBinding<SilenceConfig> config, std::function<void()> dismiss, QWidget* parent = nullptr);
    ~SilenceConfigSheet() override;

    // The edited values.
    double threshold() const { return threshold_; }
    double minDuration() const { return minDuration_; }

    void save();

    CommitField* thresholdField() const { return thresholdField_; }
    CommitField* minDurationField() const { return minDurationField_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const { return save_; }

private:
    void showValues();

    VelkBinding<SilenceConfig> config_;
    std::function<void()> dismiss_;
    double threshold_;
    double minDuration_;
    CommitField* thresholdField_;
    CommitField* minDurationField_;
    QPushButton* cancel_;
    QPushButton* save_;
};
