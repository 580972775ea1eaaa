#pragma once

#include "uikit/VelkSheetVM.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// A sheet that asks for one line of text (a name, typically), checks it
// while it is typed with the caller's validation and hands it to the caller's
// save function. Main thread only.
class VelkInputVM : public VelkSheetVM
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY placeholderChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool isSaveDisabled READ isSaveDisabled NOTIFY isSaveDisabledChanged)

public:
    // A message when the text is not acceptable, nothing when it is.
    using Validator = std::function<std::optional<QString>(const QString&)>;
    using SaveHandler = std::function<void(const QString&)>;

    explicit VelkInputVM(QObject* parent = nullptr);

    const QString& title() const;
    const QString& placeholder() const;
    const QString& text() const;
    bool isSaveDisabled() const;

    // Fills text, title, placeholder and the two functions (replacing the
    // earlier ones), disables Save exactly when the text is empty (the
    // starting text is not validated), then presents.
    void show(const QString& text, const QString& title, const QString& placeholder, Validator validate,
              SaveHandler onSave);

    // The validation's message for the current text; nothing without a validation.
    std::optional<QString> validationError() const;

    // An edit: the text, then Save disabled exactly when a validation rejects it.
    void textDidChange(const QString& text);
    // Hides the sheet, then hands the text to the save function, whatever
    // the validation says.
    void save();
    // Hides the sheet; the text and the functions stay.
    void cancel();

signals:
    void titleChanged(const QString& title);
    void placeholderChanged(const QString& placeholder);
    void textChanged(const QString& text);
    void isSaveDisabledChanged(bool isSaveDisabled);

private:
    void setTitle(const QString& title);
    void setPlaceholder(const QString& placeholder);
    void setText(const QString& text);
    void setSaveDisabled(bool isSaveDisabled);

    QString title_;
    QString placeholder_;
    QString text_;
    bool isSaveDisabled_ = true;
    SaveHandler onSave_;
    Validator validate_;
};
