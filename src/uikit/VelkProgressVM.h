#pragma once

#include "uikit/VelkSheetVM.h"

#include <QObject>
#include <QString>

#include <functional>

// The progress sheet's state: the fraction done, from 0 to 1, and what the
// sheet's "Cancel" button does. Its owner ends a run with dismiss(); the user
// ends it with cancel(), which the owner hears of only through the callback.
// Main thread only.
class VelkProgressVM : public VelkSheetVM
{
    Q_OBJECT
    Q_PROPERTY(float value READ value NOTIFY valueChanged)

public:
    using CancelHandler = std::function<void()>;

    explicit VelkProgressVM(QObject* parent = nullptr);

    float value() const;

    // The bar back at 0, the callback replaced (the previous one is released
    // and never called), then presented.
    void show(CancelHandler onCancel);
    // The fraction, kept within 0 to 1.
    void update(float value);
    // Hides the sheet; the callback stays stored.
    void dismiss();
    // Hides the sheet, then calls the callback, which stays stored.
    void cancel();

    // The sheet's label for a fraction: "45.7% completed, please wait..."
    // once anything is done, "please wait..." before.
    static QString labelText(float value);

signals:
    void valueChanged(float value);

private:
    void setValue(float value);

    float value_ = 0;
    CancelHandler onCancel_;
};
