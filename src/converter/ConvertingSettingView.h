#pragma once

#include <QPointer>
#include <QWidget>

class ConvertingViewModel;
class QComboBox;
class VelkContainerPicker;
class QToolButton;
class VelkFlag;
class VelkFormatDraft;

// The bottom bar's default-format panel: a "Format" picker of the nine
// containers and a gear that opens the output-format sheet on a copy of the
// default. A container picked here becomes a consistent default and goes to
// the selected items; the sheet's "OK" changes the default only, "Apply to
// all" every item as well. Both controls wait while the list is empty.
class ConvertingSettingView : public QWidget
{
    Q_OBJECT

public:
    explicit ConvertingSettingView(ConvertingViewModel* vm, QWidget* parent = nullptr);

    QComboBox* picker() const;
    QToolButton* settingsButton() const { return settings_; }

private:
    void refresh();
    void openSheet();

    QPointer<ConvertingViewModel> vm_;
    VelkContainerPicker* picker_;
    QToolButton* settings_;
    VelkFlag* isPresentFmtSettings_;
    VelkFormatDraft* bakFormat_;
};
