#pragma once

#include "cutter/model/CutterItem.h"

#include <QPointer>
#include <QWidget>

class QToolButton;
class VelkContainerPicker;
class VelkFlag;
class VelkFormatDraft;
class VelkSheetPresenter;

// The editor's output format: a "Format" picker of the nine containers and a
// gear that opens the output-format sheet on a copy of the item's format.
//
// Picking another container in the picker gives the item the container's
// consistent format (VelkMediaFormat::firstChoicesFor), even when the
// current encoder would also suit it; picking the current one changes
// nothing. The sheet's "OK" and "Apply to all" both give the item the format
// exactly as the sheet left it; "Cancel" changes nothing. The picker follows
// the item's format and never writes while it shows it.
class CutterFormatGroup : public QWidget
{
    Q_OBJECT

public:
    explicit CutterFormatGroup(const std::shared_ptr<CutterItem>& item, QWidget* parent = nullptr);
    ~CutterFormatGroup() override;

    // What a user's pick of a container does.
    void pickContainer(VelkFormatID container);

    VelkContainerPicker* picker() const { return picker_; }
    QToolButton* settingsButton() const { return settings_; }
    VelkSheetPresenter* formatSheet() const { return sheet_; }
    VelkFormatDraft* draft() const { return draft_; }

private:
    void showFormat();

    QPointer<CutterItem> item_;
    VelkContainerPicker* picker_;
    QToolButton* settings_;
    VelkFlag* isPresentedFormatEditor_;
    VelkFormatDraft* draft_;
    VelkSheetPresenter* sheet_;
};
