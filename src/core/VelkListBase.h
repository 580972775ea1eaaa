#pragma once

#include <QObject>
#include <QtGlobal>

// The signals of VelkList<T>, which moc cannot see through a template. Each
// is sent after every assignment of its property, whether or not the value
// changed; a single operation assigns each property at most once.
//
// Observers that keep rows of their own can learn what an assignment of the
// items did without comparing every item: lastItemsChange() says whether
// items were appended at the end, one item was replaced in place, or anything
// else happened. It describes the assignment numbered itemsRevision(), so an
// observer that saw revision r knows the whole difference only when the list
// is now at r + 1.
class VelkListBase : public QObject
{
    Q_OBJECT

public:
    struct ItemsChange
    {
        enum class Kind {
            // Anything: compare what you keep with the items.
            any,
            // Items were added from `position` to the end; the ones before
            // are untouched.
            appended,
            // The item at `position` was replaced; the others are untouched.
            replaced,
        };
        Kind kind = Kind::any;
        qsizetype position = 0;
    };

    explicit VelkListBase(QObject* parent = nullptr);
    ~VelkListBase() override;

    // Counts the assignments of the items since the list was made.
    quint64 itemsRevision() const { return itemsRevision_; }
    const ItemsChange& lastItemsChange() const { return lastItemsChange_; }

signals:
    void itemsChanged();
    void selectionChanged();

protected:
    // Records the assignment, then sends itemsChanged().
    void announceItems(ItemsChange change);
    void announceItems() { announceItems(ItemsChange{}); }

private:
    quint64 itemsRevision_ = 0;
    ItemsChange lastItemsChange_;
};
