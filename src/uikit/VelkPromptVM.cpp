/*
 * Puts questions on screen one at a time through a single presented flag. A question asked while
 * the flag is up joins a queue; answering or withdrawing lowers the flag, then takes the next
 * question from the front of that queue.
 */
#include "uikit/VelkPromptVM.h"

#include "core/Published.h"

VelkPromptVM::VelkPromptVM(QObject* parent)
    : VelkSheetVM(parent)
{
}

const QString& VelkPromptVM::title() const { return title_; }
const QString& VelkPromptVM::text() const { return text_; }
bool VelkPromptVM::allowCancel() const { return allowCancel_; }

void VelkPromptVM::setTitle(const QString& title)
{
    Published::set(this, title_, title, &VelkPromptVM::titleChanged);
}

void VelkPromptVM::setText(const QString& text)
{
    Published::set(this, text_, text, &VelkPromptVM::textChanged);
}

void VelkPromptVM::setAllowCancel(bool allowCancel)
{
    Published::set(this, allowCancel_, allowCancel, &VelkPromptVM::allowCancelChanged);
}

void VelkPromptVM::show(const QString& title, const QString& text, bool allowCancel, ResponseHandler onResponse)
{
    Question question{title, text, allowCancel, std::move(onResponse)};
    if (isPresented()) {
        waiting_.append(std::move(question));
        return;
    }
    present(std::move(question));
}

void VelkPromptVM::present(Question question)
{
    setTitle(question.title);
    setText(question.text);
    setAllowCancel(question.allowCancel);
    onResponse_ = std::move(question.onResponse);
    // Raised last, so the sheet comes up with its texts and callback in place.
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
    // Tested again after the callback: with B waiting, a callback that shows C puts C up at once,
    // and B stays queued.
    if (!isPresented() && !waiting_.isEmpty())
        present(waiting_.takeFirst());
}

void VelkPromptVM::withdraw()
{
    if (!isPresented())
        return;
    // Dropped before the flag changes, so a respond() set off by the hiding finds no callback.
    onResponse_ = {};
    setPresented(false);
    if (!waiting_.isEmpty())
        present(waiting_.takeFirst());
}
