#pragma once

#include <QWidget>

class QPushButton;

// The empty state of a tool: a large symbol, "Drop an audio file here or
// click to open", and the prominent "Open File..." beside "Music Library",
// sitting a little above the middle of all the room it is given. The tool
// decides what the buttons and drops do.
class VelkImportPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit VelkImportPlaceholder(const QString& symbolName, QWidget* parent = nullptr);

    QPushButton* openButton() const { return open_; }
    QPushButton* musicLibraryButton() const { return musicLibrary_; }

private:
    QPushButton* open_;
    QPushButton* musicLibrary_;
};
