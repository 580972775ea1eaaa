#pragma once

#include "core/VelkList.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

// What a list view needs of a VelkList<T>, whatever T is: the rows to draw
// and the selection to keep in step. Once the list is gone it reads as empty
// and ignores selection changes.
class VelkListAccess
{
public:
    virtual ~VelkListAccess() = default;

    // The list's signals; null once the list is gone.
    virtual VelkListBase* list() const = 0;
    virtual qsizetype count() const = 0;
    // Valid until the list's items change.
    virtual const VelkItem* itemAt(qsizetype position) const = 0;
    virtual bool selectionEmpty() const = 0;
    virtual void setSelection(const QSet<QUuid>& ids) = 0;
    virtual void clearSelection() = 0;
};

template <VelkListElement T>
class VelkListAccessOf final : public VelkListAccess
{
public:
    explicit VelkListAccessOf(VelkList<T>* list) : list_(list) {}

    VelkList<T>* typed() const { return static_cast<VelkList<T>*>(list_.data()); }

    VelkListBase* list() const override { return list_.data(); }
    qsizetype count() const override { return list_ ? typed()->count() : 0; }
    const VelkItem* itemAt(qsizetype position) const override
    {
        if (!list_ || position < 0 || position >= typed()->count())
            return nullptr;
        return VelkListDetail::itemOf(typed()->items().at(position));
    }
    bool selectionEmpty() const override { return !list_ || typed()->selectionEmpty(); }
    void setSelection(const QSet<QUuid>& ids) override
    {
        if (list_)
            typed()->setSelection(ids);
    }
    void clearSelection() override
    {
        if (list_)
            typed()->clearSelection();
    }

private:
    QPointer<VelkListBase> list_;
};
