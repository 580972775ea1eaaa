/*
 * Builds the sheet's widgets and keeps them in step with the editor. Typing goes to the editor,
 * whose textChanged leads back to refresh(), and that enables or disables "OK". The two buttons
 * only call the editor, which does the closing. The editor sits behind a guarded pointer, so
 * typing and clicks after it has gone do nothing.
 */
#include "converter/OutputNameView.h"

#include "converter/OutputNameEditor.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OutputNameView::OutputNameView(OutputNameEditor* editor, QWidget* parent)
    : QWidget(parent)
    , editor_(editor)
    , field_(new QLineEdit(this))
    , cancel_(VelkText::sheetButton(tr("Cancel"), 60, this))
    , ok_(VelkText::sheetButton(tr("OK"), 60, this))
{
    setFixedWidth(320);
    setWindowTitle(tr("Output file name"));
    QLabel* title = VelkText::sheetTitle(windowTitle(), this);
    field_->setObjectName(QStringLiteral("outputNameField"));
    field_->setPlaceholderText(tr("Name"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addWidget(field_);
    layout->addLayout(buttons);

    // The first fill is done by hand, since the signal connected next reports only later changes.
    refresh();
    connect(editor, &OutputNameEditor::textChanged, this, &OutputNameView::refresh);
    // textEdited comes from the user only, so showing the editor's text never writes back.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (editor_)
            editor_->setText(text);
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (editor_)
            editor_->cancel();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (editor_)
            editor_->accept();
    });
}

void OutputNameView::refresh()
{
    if (!editor_)
        return;
    // While the user types, both texts are equal already; setting the field anyway would throw the
    // cursor to the end.
    if (field_->text() != editor_->text())
        field_->setText(editor_->text());
    ok_->setEnabled(editor_->isAcceptable());
}
