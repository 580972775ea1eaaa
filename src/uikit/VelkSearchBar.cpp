#include "uikit/VelkSearchBar.h"

#include "uikit/VelkSymbol.h"

VelkSearchBar::VelkSearchBar(VelkBinding<QString> text, const QString& placeholder, QWidget* parent)
    : QLineEdit(parent)
    , text_(std::move(text))
{
    setPlaceholderText(placeholder);
    setClearButtonEnabled(true);
    addAction(VelkSymbol::icon(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition);
    refresh();
    // textEdited comes from the user only (the clear button included), so
    // refreshing the field from the binding never writes back.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& edited) { text_.set(edited); });
    text_.onChange(this, [this] { refresh(); });
}

void VelkSearchBar::refresh()
{
    const QString value = text_.get();
    // The same text again would only move the cursor to the end.
    if (value != QLineEdit::text())
        setText(value);
}
