#pragma once

#include <QPointer>
#include <QWidget>

class ConvertingViewModel;
class QAction;
class QMenu;
class QPushButton;
class QToolButton;

// The bottom bar's add capsule: "Add" opens the audio open panel, the
// chevron offers "Music Library" and "Recent". Ctrl+O presses "Add" while
// the capsule is on screen (the shell's "Open Project..." has the same key;
// see shortcutLiveChanged()).
class AddFilesGroup : public QWidget
{
    Q_OBJECT

public:
    explicit AddFilesGroup(ConvertingViewModel* vm, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    QToolButton* menuButton() const { return more_; }
    QMenu* sourceMenu() const { return menu_; }
    // Carries Ctrl+O.
    QAction* addAction() const { return addAction_; }

    // Whether Ctrl+O is taken here now: while the capsule is shown.
    bool isShortcutLive() const { return isVisible(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The capsule's size where the font asks for no more.
    static constexpr int capsuleWidth = 70;
    static constexpr int capsuleHeight = 23;

signals:
    // Two live shortcuts of one key fire neither, so whoever else uses Ctrl+O
    // gives it up while this says true.
    void shortcutLiveChanged(bool live);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void chooseFiles();

    QPointer<ConvertingViewModel> vm_;
    QPushButton* add_;
    QToolButton* more_;
    QMenu* menu_;
    QAction* addAction_;
};
