#pragma once

#include "uikit/VelkBinding.h"

#include <QObject>

// What the view model of every sheet holds: whether the sheet is presented,
// announced on every assignment, and a binding on it for the sheet's
// presenter, which hides the sheet by writing false. Main thread only.
class VelkSheetVM : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented WRITE setPresented NOTIFY isPresentedChanged)

public:
    bool isPresented() const { return isPresented_; }
    // Announces every assignment, also of an unchanged value.
    void setPresented(bool isPresented);

    VelkBinding<bool> isPresentedBinding();

signals:
    void isPresentedChanged(bool isPresented);

protected:
    explicit VelkSheetVM(QObject* parent = nullptr);

private:
    bool isPresented_ = false;
};
