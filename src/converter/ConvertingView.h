#pragma once

#include "converter/ConvertingRowLayout.h"

#include <QKeySequence>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>

class AddFilesGroup;
class ConvertItemVM;
class ConvertingListModel;
class ConvertingListView;
class ConvertingSettingView;
class ConvertingViewModel;
class ImportPlaceholderView;
class VelkOutputFolderField;
class OutputNameEditor;
class ProgressRingAnimator;
class QAction;
class QPushButton;
class QStackedWidget;
class QToolButton;
class VelkFormatDraft;
class VelkSheetPresenter;

// The converter's screen. While the list is empty it shows the drop
// placeholder; otherwise the list of items and under it the bottom bar: the
// add capsule and "Remove", the default-format panel and the output folder,
// and the batch button that converts or stops the selection. Files dropped
// anywhere on it are imported. It carries the converter's sheets: import
// progress, alerts, the music library, the recent files, the log, and each
// row's format and output-name sheets.
//
// The list's selection is the view model's (VelkList::selection), kept in
// step both ways; the view never writes it back while it shows it.
class ConvertingView : public QWidget
{
    Q_OBJECT

public:
    explicit ConvertingView(ConvertingViewModel* vm, QWidget* parent = nullptr);
    ~ConvertingView() override;

    ConvertingViewModel* viewModel() const;

    // Ctrl+O belongs to the converter's "Add" while it is on screen (the list
    // is not empty and the view is shown). Another command with that key
    // must give it up meanwhile, or Qt fires neither: shareAddShortcutWith()
    // does that for an action, taking its shortcut away while "Add" is live
    // and giving it back after.
    bool isAddShortcutLive() const;
    void shareAddShortcutWith(QAction* other);

    // The parts, for the window and for tests.
    ImportPlaceholderView* placeholder() const { return placeholder_; }
    ConvertingListView* listView() const { return list_; }
    ConvertingListModel* listModel() const { return model_; }
    AddFilesGroup* addGroup() const { return addGroup_; }
    QPushButton* removeButton() const { return remove_; }
    ConvertingSettingView* settingView() const { return setting_; }
    VelkOutputFolderField* folderField() const { return folder_; }
    QToolButton* batchButton() const { return batch_; }
    OutputNameEditor* outputNameEditor() const { return nameEditor_; }
    // The sheet of the row whose format is being edited, if any.
    VelkSheetPresenter* formatSheet() const;

signals:
    void addShortcutLiveChanged(bool live);

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* makeBottomBar();
    void attachSheets();
    void showListOrPlaceholder();
    void refreshButtons();
    void showListSelection();
    void takeViewSelection();
    void onRowButton(const QUuid& id, RowButton button);
    void presentFormatSheet(const std::shared_ptr<ConvertItemVM>& control);
    void followRings(int first, int last);
    // The rings of items that left the list go with them.
    void forgetRings(int first, int last);
    void keepRingsOfListedItems();

    QPointer<ConvertingViewModel> vm_;
    ProgressRingAnimator* rings_;
    ConvertingListModel* model_;
    QStackedWidget* pages_;
    ImportPlaceholderView* placeholder_;
    ConvertingListView* list_;
    AddFilesGroup* addGroup_ = nullptr;
    QPushButton* remove_ = nullptr;
    ConvertingSettingView* setting_ = nullptr;
    VelkOutputFolderField* folder_ = nullptr;
    QToolButton* batch_ = nullptr;
    OutputNameEditor* nameEditor_;
    VelkFormatDraft* backFormat_;
    QPointer<VelkSheetPresenter> formatSheet_;
    // True while the view shows the list's selection or the rows change, so
    // the list view's own selection changes are not written back.
    bool showingSelection_ = false;
    QPointer<QAction> sharedShortcutAction_;
    QKeySequence sharedShortcut_;
};
