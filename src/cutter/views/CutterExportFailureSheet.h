#pragma once

#include "uikit/VelkBinding.h"

#include <QPointer>
#include <QWidget>

class CutterViewModel;
class QLabel;
class QPushButton;

// The sheet after a failed export: "Export could not be completed", the
// failure's text as the view model has it, "Show Log...", which closes the
// sheet and then opens the log viewer, and "OK" (also Ctrl+Return), which
// closes. 360 points wide.
class CutterExportFailureSheet : public QWidget
{
    Q_OBJECT

public:
    CutterExportFailureSheet(CutterViewModel* vm, VelkBinding<bool> showLog, QWidget* parent = nullptr);

    QLabel* errorLabel() const { return error_; }
    QPushButton* showLogButton() const { return showLog_; }
    QPushButton* okButton() const { return ok_; }

private:
    QPointer<CutterViewModel> vm_;
    QLabel* error_;
    QPushButton* showLog_;
    QPushButton* ok_;
};
