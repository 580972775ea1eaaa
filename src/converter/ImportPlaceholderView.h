#pragma once

#include <QPointer>
#include <QWidget>

class ConvertingViewModel;
class QPushButton;

// What the converter shows while its list is empty: a large icon, "Drop an
// audio file here or click to open", "Open File..." and "Music Library".
// Dropped files are taken by the converter view around it.
class ImportPlaceholderView : public QWidget
{
    Q_OBJECT

public:
    explicit ImportPlaceholderView(ConvertingViewModel* vm, QWidget* parent = nullptr);

    QPushButton* openButton() const { return open_; }
    QPushButton* musicLibraryButton() const { return musicLibrary_; }

private:
    QPointer<ConvertingViewModel> vm_;
    QPushButton* open_;
    QPushButton* musicLibrary_;
};
