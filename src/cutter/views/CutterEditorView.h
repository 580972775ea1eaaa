#pragma once

#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterJob.h"
#include "uikit/VelkBinding.h"
#include "uikit/VelkProjectVM.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CutterEditorSelection;
class CutterSegmentListView;
class CutterToolbar;
class CutterTransportBar;
class CutterViewModel;
class CutterWaveformView;
class SilenceConfigModifier;

// The cutter's working screen while its job holds a file, from top to
// bottom: the waveform strip, the transport row, the segment list and the
// toolbar. It presents the silence settings sheet while the given flag is
// up, keeps its own selection in step with the item's (see
// CutterEditorSelection), and opens a file dropped anywhere on it: a project
// file ("vlkcut" in any case) through the project controller, which asks
// about unsaved changes itself; any other file, after that question, through
// the view model, which reports what is not audio.
//
// The editor's state (selection, format sheet) starts afresh with each
// editor; the root makes one per item.
class CutterEditorView : public QWidget
{
    Q_OBJECT

public:
    CutterEditorView(CutterViewModel* vm, const std::shared_ptr<CutterItem>& item,
                     VelkProjectVM<CutterJob>* projects, VelkBinding<bool> isPresentedSilenceSettings,
                     QWidget* parent = nullptr);
    ~CutterEditorView() override;

    const std::shared_ptr<CutterItem>& item() const { return item_; }

    // Selects the segment in the item at once, then plays it, as a row's
    // preview button does.
    void previewSegment(const std::shared_ptr<CutterSegment>& segment);
    // What a dropped file does.
    void openDroppedFile(const QUrl& url);

    CutterEditorSelection* selection() const { return selection_; }
    CutterWaveformView* waveformView() const { return waveform_; }
    CutterTransportBar* transportBar() const { return transport_; }
    CutterSegmentListView* segmentList() const { return list_; }
    CutterToolbar* toolbar() const { return toolbar_; }
    SilenceConfigModifier* silenceSettingsSheet() const { return silenceSheet_; }

private:
    QPointer<CutterViewModel> vm_;
    std::shared_ptr<CutterItem> item_;
    QPointer<VelkProjectVM<CutterJob>> projects_;
    CutterEditorSelection* selection_;
    CutterWaveformView* waveform_;
    CutterTransportBar* transport_;
    CutterSegmentListView* list_;
    CutterToolbar* toolbar_;
    SilenceConfigModifier* silenceSheet_;
};
