#pragma once

#include "uikit/VelkListView.h"
#include "uikit/VelkSheetPresenter.h"

// Shows the item picker over a VelkList<T> while the flag is true. The caller
// hears once per closing, with the picked items ("OK") or none ("Cancel"),
// while the sheet is still up; the flag goes down right after. Escape and
// the window's close button answer as "Cancel" does. Each showing starts with
// nothing selected in the view, whatever the list's selection. `title` names
// the sheet's window.
template <VelkListElement T>
class VelkListModifier : public VelkSheetPresenter
{
public:
    using ConfirmHandler = typename VelkListView<T>::ConfirmHandler;

    VelkListModifier(QWidget* host, VelkBinding<bool> isPresented, VelkList<T>* list, bool allowMultipleSelection,
                     ConfirmHandler onConfirm, const QString& title = {})
        : VelkSheetPresenter(
              host, isPresented,
              [list = QPointer<VelkListBase>(list), allowMultipleSelection, closing = closing(isPresented, onConfirm),
               title] {
                  auto* view = new VelkListView<T>(static_cast<VelkList<T>*>(list.data()), allowMultipleSelection,
                                                   closing);
                  view->setWindowTitle(title);
                  return view;
              },
              VelkSheetDialog::Sizing::resizable, [closing = closing(isPresented, onConfirm)] { closing({}); })
    {
    }

private:
    // Tells the caller first, then lowers the flag.
    static ConfirmHandler closing(VelkBinding<bool> isPresented, ConfirmHandler onConfirm)
    {
        return [isPresented, onConfirm](const QList<T>& items) {
            if (onConfirm)
                onConfirm(items);
            isPresented.set(false);
        };
    }
};
