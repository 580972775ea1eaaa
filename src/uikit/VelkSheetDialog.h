#pragma once

#include <QDialog>

#include <functional>

// The window of one presentation of a sheet: window-modal over its host, made
// fresh for each presentation and thrown away when the sheet hides.
//
// It is a dialog to the window manager, with a close button and no minimise
// or maximise button, titled with the content's window title (what the sheet
// asks or shows), following it as it changes. Return presses the button with
// the focus, as Space does; elsewhere it presses the content's marked default
// button, which stays marked wherever the focus goes. A sheet without a
// default answer (one that shows progress, or a log) leaves Return alone
// there.
//
// Escape and the window's close button do not close it by themselves: they
// ask the dismiss handler, which either answers the sheet through its view
// model (that then hides it) or, when there is none, is ignored.
class VelkSheetDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Sizing {
        // The window takes exactly the size its content asks for.
        fitsContent,
        // The user may make it larger than its content's minimum.
        resizable,
    };

    VelkSheetDialog(QWidget* host, QWidget* content, Sizing sizing, std::function<void()> onDismissRequest);

    QWidget* content() const;

    // Hides the window and deletes it once control is back in the event loop,
    // so a button of this very sheet may be the one that closes it.
    void closeSheet();

    // Escape and the close button.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showContentTitle();

    QWidget* content_ = nullptr;
    std::function<void()> onDismissRequest_;
};
