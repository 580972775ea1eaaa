/*
 * Turns a Boolean binding into the opening and closing of a sheet dialog: a change notice leads to
 * sync(), which reads the flag and calls present() or close(). Both return early when the sheet is
 * already in the wanted state, so assigning the same value again changes nothing.
 */
#include "uikit/VelkSheetPresenter.h"

#include <QWidget>

VelkSheetPresenter::VelkSheetPresenter(QWidget* host, VelkBinding<bool> isPresented, ContentFactory makeContent,
                                       VelkSheetDialog::Sizing sizing, DismissHandler onDismissRequest)
    : QObject(host)
    , host_(host)
    , isPresented_(std::move(isPresented))
    , makeContent_(std::move(makeContent))
    , sizing_(sizing)
    , onDismissRequest_(std::move(onDismissRequest))
{
    isPresented_.onChange(this, [this] { sync(); });
    sync();
}

VelkSheetPresenter::~VelkSheetPresenter()
{
    // The dialog's parent is the host, not the presenter, so it is deleted here; the guarded
    // pointer is null if it is already gone.
    delete sheet_.data();
}

QWidget* VelkSheetPresenter::host() const
{
    return host_;
}

VelkSheetDialog* VelkSheetPresenter::sheet() const
{
    return sheet_.data();
}

VelkSheetPresenter::DismissHandler VelkSheetPresenter::lowersFlag(const VelkBinding<bool>& isPresented)
{
    return [isPresented] { isPresented.set(false); };
}

void VelkSheetPresenter::sync()
{
    if (isPresented_.get())
        present();
    else
        close();
}

void VelkSheetPresenter::present()
{
    if (sheet_)
        return; // already up: the content follows its view model in place
    sheet_ = new VelkSheetDialog(host_, makeContent_(), sizing_, onDismissRequest_);
    sheet_->open();
    emit sheetShown(sheet_);
}

void VelkSheetPresenter::close()
{
    if (!sheet_)
        return;
    // The dialog is forgotten before it closes, so a present() from then on makes a new one.
    VelkSheetDialog* closing = sheet_;
    sheet_ = nullptr;
    closing->closeSheet();
}
