#pragma once

#include <QPointer>
#include <QWidget>

class CutterViewModel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The sheet after a successful export: "Export completed successfully", the
// names of the files written in segment order (scrolling within 120 points),
// "Show in File Manager", which shows the first file and closes, and "OK"
// (also Ctrl+Return), which closes. 360 points wide whatever the names.
class CutterExportSuccessSheet : public QWidget
{
    Q_OBJECT

public:
    explicit CutterExportSuccessSheet(CutterViewModel* vm, QWidget* parent = nullptr);

    // The file names shown, in order.
    QStringList fileNames() const;

    QScrollArea* fileList() const { return scroll_; }
    QPushButton* showButton() const { return show_; }
    QPushButton* okButton() const { return ok_; }

private:
    void showFiles();

    QPointer<CutterViewModel> vm_;
    QScrollArea* scroll_;
    QWidget* names_;
    QVBoxLayout* namesLayout_;
    QPushButton* show_;
    QPushButton* ok_;
};
