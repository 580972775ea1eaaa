#pragma once

#include "cutter/model/CutterItem.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CutterPreviewPlayer;
class CutterViewModel;
class QLabel;
class QToolButton;
class SegmentPropertyControlsView;

// The editor's transport row: "Play entire file from cursor", "Play selected
// segment" and "Pause playback", the playhead and the file's length as time
// texts ("1:15.50 / 60:00.00"), and, while the item has a selected segment,
// that segment's property strip.
//
// Both play buttons wait while the preview plays, and "Play selected segment"
// also while no segment is selected; "Pause playback" works only while it
// plays. An edit in the property strip is announced as a change of the item
// one turn of the event loop later.
class CutterTransportBar : public QWidget
{
    Q_OBJECT

public:
    CutterTransportBar(CutterViewModel* vm, const std::shared_ptr<CutterItem>& item, QWidget* parent = nullptr);
    ~CutterTransportBar() override;

    // Plays the item's selected segment, with its volume and fades, from its
    // file; nothing without a selected segment.
    static void playSelectedSegment(CutterPreviewPlayer* player, const CutterItem& item);

    QToolButton* playFullButton() const { return playFull_; }
    QToolButton* playSegmentButton() const { return playSegment_; }
    QToolButton* pauseButton() const { return pause_; }
    QLabel* timeLabel() const { return time_; }
    // The selected segment's strip; null until a segment was first selected,
    // hidden while none is.
    SegmentPropertyControlsView* propertyControls() const { return controls_; }
    QWidget* propertyGroup() const { return propertyGroup_; }

private:
    void refreshButtons();
    void refreshTime();
    void refreshProperties();

    QPointer<CutterPreviewPlayer> player_;
    std::shared_ptr<CutterItem> item_;
    QToolButton* playFull_;
    QToolButton* playSegment_;
    QToolButton* pause_;
    QLabel* time_;
    QWidget* propertyGroup_;
    SegmentPropertyControlsView* controls_ = nullptr;
};
