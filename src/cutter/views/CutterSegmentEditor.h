#pragma once

#include "cutter/model/CutterSegment.h"
#include "cutter/views/CutterTimeText.h"
#include "uikit/VelkBinding.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CommitField;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VolumeSlider;

// The "Edit Segment" sheet's content for one segment: its label, start and
// end as text, applied only by Save, and its volume and fades with live
// controls that write the segment at once (Cancel keeps those). "Apply to All
// Segments" hands the segment's sound settings to every segment and leaves
// the sheet open.
//
// The texts are filled from the segment when the content is made, which
// is each time the sheet is shown. Save reads the start and end with
// parseTime: a start below 0 becomes 0, an end below the start plus the
// shortest length becomes that, a text that does not read leaves its time as
// it was (and an unread end stays even before the new start); no upper bound.
// Save and Cancel then lower isPresented.
//
// While the content exists, every change of the segment, whoever makes it,
// calls onChanged.
class CutterSegmentEditor : public QWidget
{
    Q_OBJECT

public:
    CutterSegmentEditor(std::shared_ptr<CutterSegment> segment, std::function<void()> onApplyToAll,
                        VelkBinding<bool> isPresented, std::function<void()> onChanged, QWidget* parent = nullptr);
    ~CutterSegmentEditor() override;

    // The cutter's time text (see CutterTimeText).
    static QString formatTime(double seconds) { return CutterTimeText::format(seconds); }
    static std::optional<double> parseTime(const QString& text) { return CutterTimeText::parse(text); }

    // Applies the three texts to the segment; the Save button then closes.
    void save();

    QLineEdit* labelField() const { return label_; }
    QLineEdit* startField() const { return start_; }
    QLineEdit* endField() const { return end_; }
    VolumeSlider* volumeSlider() const { return volume_; }
    QLabel* volumeLabel() const { return volumeText_; }
    QCheckBox* fadeInToggle() const { return fadeIn_; }
    CommitField* fadeInField() const { return fadeInLength_; }
    QCheckBox* fadeOutToggle() const { return fadeOut_; }
    CommitField* fadeOutField() const { return fadeOutLength_; }
    QPushButton* applyToAllButton() const { return applyToAll_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const { return save_; }

private:
    void refreshSoundControls();

    std::shared_ptr<CutterSegment> segment_;
    std::function<void()> onApplyToAll_;
    VelkBinding<bool> isPresented_;
    std::function<void()> onChanged_;

    QLineEdit* label_;
    QLineEdit* start_;
    QLineEdit* end_;
    QLabel* volumeText_;
    VolumeSlider* volume_;
    QCheckBox* fadeIn_;
    CommitField* fadeInLength_;
    QLabel* fadeInUnit_;
    QCheckBox* fadeOut_;
    CommitField* fadeOutLength_;
    QLabel* fadeOutUnit_;
    QPushButton* applyToAll_;
    QPushButton* cancel_;
    QPushButton* save_;
};
