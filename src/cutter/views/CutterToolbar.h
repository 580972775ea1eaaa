#pragma once

#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterJob.h"
#include "uikit/VelkProjectVM.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CutterFormatGroup;
class CutterViewModel;
class QCheckBox;
class QPushButton;
class QToolButton;
class VelkOutputFolderField;

// The editor's bottom row: open an audio file, browse the music library (both
// after the project controller's question about unsaved changes), the output
// folder, the output format, "Merge into one file" and "Export", which works
// while the item has segments.
//
// An audio file chosen in the open panel is opened through the view model,
// which, as the job already holds a file, makes a new project of it.
class CutterToolbar : public QWidget
{
    Q_OBJECT

public:
    CutterToolbar(CutterViewModel* vm, const std::shared_ptr<CutterItem>& item, VelkProjectVM<CutterJob>* projects,
                  QWidget* parent = nullptr);
    ~CutterToolbar() override;

    QToolButton* openButton() const { return open_; }
    QToolButton* musicLibraryButton() const { return musicLibrary_; }
    VelkOutputFolderField* folderField() const { return folder_; }
    CutterFormatGroup* formatGroup() const { return format_; }
    QCheckBox* mergeToggle() const { return merge_; }
    QPushButton* exportButton() const { return export_; }

private:
    void refresh();

    QPointer<CutterViewModel> vm_;
    std::shared_ptr<CutterItem> item_;
    QPointer<VelkProjectVM<CutterJob>> projects_;
    QToolButton* open_;
    QToolButton* musicLibrary_;
    VelkOutputFolderField* folder_;
    CutterFormatGroup* format_;
    QCheckBox* merge_;
    QPushButton* export_;
};
