#pragma once

#include "cutter/model/CutterItem.h"
#include "cutter/views/SegmentListBinding.h"
#include "uikit/VelkBinding.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CutterSegmentListModel;
class QPushButton;
class QToolButton;
class SegmentRowsView;
class VelkFlag;
class VelkSheetPresenter;

// The cutter editor's table of segments: a header with "+ Add", "Detect" and
// the silence settings button, and one row per segment in list order, with
// its number, label, start, end and length and its edit, preview and delete
// buttons.
//
// The list keeps its selection in step with the selection binding both
// ways, lets rows be reordered by dragging (the reordered list is written
// back through the segments binding), deletes the selected segment on the
// desktop's delete command (the Delete key or the Edit menu's "Delete")
// while its rows have the focus, and opens the "Edit Segment" sheet for a
// row. It changes nothing but the segments' order and, through the sheet's
// "Apply to All Segments", their sound settings; everything else is one of
// the owner's actions.
class CutterSegmentListView : public QWidget
{
    Q_OBJECT

public:
    using SegmentAction = std::function<void(const std::shared_ptr<CutterSegment>&)>;

    struct Actions
    {
        // "+ Add".
        std::function<void()> onAdd;
        // "Detect".
        std::function<void()> onDetectSilence;
        // A row's preview button.
        SegmentAction onPreview;
        // A row's delete button and the delete command; nothing is asked.
        SegmentAction onDelete;
        // The header's settings button.
        std::function<void()> onSilenceSettings;
        // Every change of the segment an edit sheet is open for. May be empty.
        std::function<void()> onSegmentChanged;
    };

    CutterSegmentListView(SegmentListBinding segments, VelkBinding<std::optional<QUuid>> selection, Actions actions,
                          QWidget* parent = nullptr);
    ~CutterSegmentListView() override;

    // Copies the sound settings of the segment at `index` to every segment
    // (see SegmentListEdits::applyEffectsToAll); nothing when no segment is
    // there any more.
    void applyEffectsToAll(qsizetype index);
    // The delete command: onDelete with the selected segment, when the
    // selection names one.
    void deleteSelected();
    // What a row's edit button does: the "Edit Segment" sheet for its segment.
    void editSegment(int row);

    CutterSegmentListModel* model() const { return model_; }
    SegmentRowsView* rowsView() const { return rows_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* detectButton() const { return detect_; }
    QToolButton* settingsButton() const { return settings_; }
    // The edit sheet's presenter and flag (true while it is shown).
    VelkSheetPresenter* editorPresenter() const { return editorPresenter_; }
    VelkFlag* editorFlag() const { return editorShown_; }

private:
    void showSelection();
    void takeUserSelection();

    VelkBinding<std::optional<QUuid>> selection_;
    Actions actions_;
    CutterSegmentListModel* model_;
    SegmentRowsView* rows_;
    QPushButton* add_;
    QPushButton* detect_;
    QToolButton* settings_;
    VelkFlag* editorShown_;
    VelkSheetPresenter* editorPresenter_;
    // The segment the edit sheet is shown for.
    std::shared_ptr<CutterSegment> editing_;
    bool showingSelection_ = false;
};
