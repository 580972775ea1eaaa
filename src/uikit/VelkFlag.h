#pragma once

#include "uikit/VelkBinding.h"

#include <QObject>

// A Boolean that a view keeps as its own state and hands to a presenter, for
// sheets and panels that no view model needs to raise.
class VelkFlag : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit VelkFlag(QObject* parent = nullptr);

    bool value() const;
    // Announces every assignment, also of the value it already has.
    void setValue(bool value);

    VelkBinding<bool> binding();

signals:
    void valueChanged(bool value);

private:
    bool value_ = false;
};
