#pragma once

#include "uikit/VelkSheetVM.h"

#include <QObject>
#include <QString>

#include <memory>

class ConvertItemVM;

// The state of a row's output-name sheet: whether it is shown, the text
// being typed, and the item it renames. "OK" is offered only for a text that
// can be a file name (see ConvertItemVM::isAcceptableOutputName()). Main
// thread only.
class OutputNameEditor : public VelkSheetVM
{
    Q_OBJECT

public:
    explicit OutputNameEditor(QObject* parent = nullptr);

    const QString& text() const { return text_; }
    // Announces every assignment.
    void setText(const QString& text);

    // Opens the sheet on the item's output name (empty once it has gone).
    void begin(const std::shared_ptr<ConvertItemVM>& control);
    bool isAcceptable() const;
    // "OK": the item takes the name and is ready again; the sheet closes.
    void accept();
    // "Cancel": the sheet closes, nothing changes.
    void cancel();

signals:
    void textChanged(const QString& text);

private:
    QString text_;
    std::weak_ptr<ConvertItemVM> control_;
};
