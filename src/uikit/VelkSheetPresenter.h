#pragma once

#include "uikit/VelkBinding.h"
#include "uikit/VelkSheetDialog.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Shows a sheet over a host widget for exactly as long as a Boolean says so.
//
// Whenever the flag is assigned true while no sheet is up, a fresh window-modal
// dialog is opened with open() (never exec(): a button's callback may present
// the same sheet again before the first one is gone); whenever it is assigned
// false, the dialog is closed. The content is made anew for each presentation
// and reads its view model; it never owns state the owner relies on.
//
// The presenter is a child of its host and lives as long as the host does
// (or until deleted). A flag already true when the presenter is made shows the
// sheet at once.
class VelkSheetPresenter : public QObject
{
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*()>;
    using DismissHandler = std::function<void()>;

    // onDismissRequest: what Escape and the window's close button do; none
    // means they are ignored.
    VelkSheetPresenter(QWidget* host, VelkBinding<bool> isPresented, ContentFactory makeContent,
                       VelkSheetDialog::Sizing sizing, DismissHandler onDismissRequest);
    ~VelkSheetPresenter() override;

    QWidget* host() const;
    // The dialog of the current presentation, or null while hidden.
    VelkSheetDialog* sheet() const;

    // A dismiss handler that only lowers the flag, as a sheet bound two-way to
    // a Boolean does when the desktop closes it.
    static DismissHandler lowersFlag(const VelkBinding<bool>& isPresented);

signals:
    // A new presentation's dialog is up.
    void sheetShown(VelkSheetDialog* sheet);

private:
    void sync();
    void present();
    void close();

    QWidget* host_;
    VelkBinding<bool> isPresented_;
    ContentFactory makeContent_;
    VelkSheetDialog::Sizing sizing_;
    DismissHandler onDismissRequest_;
    QPointer<VelkSheetDialog> sheet_;
};
