#pragma once

#include <QPointer>
#include <QWidget>

class ConvertingViewModel;
class QToolButton;

// The output folder on a light field: its path (middle part left out when
// long) with an arrow that shows the folder in the file manager, or "Please
// select the output folder"; the folder button beside it picks a folder.
// It follows the view model's folder as it changes.
class OutputFolderField : public QWidget
{
    Q_OBJECT

public:
    explicit OutputFolderField(ConvertingViewModel* vm, QWidget* parent = nullptr);

    // The full text the field stands for (the path, or the invitation).
    QString text() const;
    QToolButton* revealButton() const { return reveal_; }
    QToolButton* folderButton() const { return folder_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeButtons();
    QRect fieldRect() const;

    QPointer<ConvertingViewModel> vm_;
    QToolButton* reveal_;
    QToolButton* folder_;
};
