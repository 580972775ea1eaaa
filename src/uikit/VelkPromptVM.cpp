#include "uikit/VelkPromptVM.h"

VelkPromptVM::VelkPromptVM(QObject* parent)
    : VelkSheetVM(parent)
{
}

const QString& VelkPromptVM::title() const { return title_; }
const QString& VelkPromptVM::text() const { return text_; }
bool VelkPromptVM::allowCancel() const { return allowCancel_; }

void VelkPromptVM::setTitle(const QString& title)
{
    title_ = title;
    emit titleChanged(title_);
}

void VelkPromptVM::setText(const QString& text)
{
    text_ = text;
    emit textChanged(text_);
}

void VelkPromptVM::setAllowCancel(bool allowCancel)
{
    allowCancel_ = allowCancel;
    emit allowCancelChanged(allowCancel_);
}

void VelkPromptVM::show(const QString& title, const QString& text, bool allowCancel, ResponseHandler onResponse)
{
    setTitle(title);
    setText(text);
    setAllowCancel(allowCancel);
    onResponse_ = std::move(onResponse);
    setPresented(true);
}

void VelkPromptVM::respond(VelkPromptResponse response)
{
    setPresented(false);
    if (onResponse_) {
        // A copy: the callback may call show() and so replace itself while it runs.
        const ResponseHandler onResponse = onResponse_;
        onResponse(response);
    }
}
