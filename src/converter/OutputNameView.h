#pragma once

#include <QPointer>
#include <QWidget>

class OutputNameEditor;
class QLineEdit;
class QPushButton;

// The output-name sheet's content: "Output file name", a field with the
// placeholder "Name", then "Cancel" and "OK". Return does nothing of its own.
class OutputNameView : public QWidget
{
    Q_OBJECT

public:
    explicit OutputNameView(OutputNameEditor* editor, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* okButton() const { return ok_; }

private:
    void refresh();

    QPointer<OutputNameEditor> editor_;
    QLineEdit* field_;
    QPushButton* cancel_;
    QPushButton* ok_;
};
