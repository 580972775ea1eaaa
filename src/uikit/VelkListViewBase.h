#pragma once

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class VelkListAccess;

// The item picker's content, whatever the item type (VelkListView<T> adds
// the typed answer): the list's rows, or "No items." when it has none, then
// "Cancel" and "OK".
//
// The view keeps its own selection, empty at first (never taken from the
// list), and passes each change the user makes on to the list: a set with
// several selectable rows, one id or none with a single one. It never clears
// the list's selection itself, so the list keeps what the user last picked.
// "OK" is enabled while the list's selection is not empty.
class VelkListViewBase : public QWidget
{
    Q_OBJECT

public:
    ~VelkListViewBase() override;

    bool allowsMultipleSelection() const;
    // What the user has selected in this view.
    QSet<QUuid> viewSelection() const;

    QListWidget* listWidget() const;
    QLabel* emptyLabel() const;
    QPushButton* cancelButton() const;
    QPushButton* okButton() const;

protected:
    VelkListViewBase(std::unique_ptr<VelkListAccess> access, bool allowMultipleSelection, QWidget* parent);

    // The answers, one per button press.
    virtual void confirmNothing() = 0;
    // "OK" with several selectable rows: the list's selected items.
    virtual void confirmListSelection() = 0;
    // "OK" with one selectable row and a row selected: the list's item of it.
    virtual void confirmItem(const QUuid& id) = 0;

private:
    void rebuild();
    void showOkState();
    void takeUserSelection();
    void confirm();

    std::unique_ptr<VelkListAccess> access_;
    bool multiple_;
    std::optional<QUuid> singleSelection_;
    QSet<QUuid> multiSelection_;
    bool refreshing_ = false;
    QStackedWidget* pages_;
    QListWidget* list_;
    QLabel* empty_;
    QPushButton* cancel_;
    QPushButton* ok_;
};
