#pragma once

#include "uikit/VelkListAccess.h"
#include "uikit/VelkListViewBase.h"

#include <QList>

#include <functional>

// The item picker's content over a VelkList<T>. "Cancel" answers an empty
// list; "OK" answers the list's selected items when several rows may be
// selected, else the list's item of the row selected here (none when no row
// is, or its item has gone). Each press answers once.
template <VelkListElement T>
class VelkListView final : public VelkListViewBase
{
public:
    using ConfirmHandler = std::function<void(const QList<T>& items)>;

    VelkListView(VelkList<T>* list, bool allowMultipleSelection, ConfirmHandler onConfirm, QWidget* parent = nullptr)
        : VelkListViewBase(std::make_unique<VelkListAccessOf<T>>(list), allowMultipleSelection, parent)
        , list_(list)
        , onConfirm_(std::move(onConfirm))
    {
    }

protected:
    void confirmNothing() override { answer({}); }
    void confirmListSelection() override { answer(list_ ? typed()->selectedItems() : QList<T>{}); }
    void confirmItem(const QUuid& id) override
    {
        const std::optional<T> found = list_ ? typed()->item(id) : std::nullopt;
        answer(found ? QList<T>{*found} : QList<T>{});
    }

private:
    VelkList<T>* typed() const { return static_cast<VelkList<T>*>(list_.data()); }

    void answer(const QList<T>& items)
    {
        // A copy: the answer may close the sheet and so end this view.
        const ConfirmHandler handler = onConfirm_;
        if (handler)
            handler(items);
    }

    QPointer<VelkListBase> list_;
    ConfirmHandler onConfirm_;
};
