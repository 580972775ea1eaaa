#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

struct CloseQuestion;

// Asks the questions before the window closes. The answer comes later,
// through the event loop: nothing waits for it. The window uses message
// boxes; tests answer from a script.
class ClosePrompter
{
public:
    // The index of the chosen button in question.buttons; -1 when the
    // question was dismissed without a choice.
    using Answer = std::function<void(int button)>;

    virtual ~ClosePrompter() = default;

    // Shows the question and returns. `answer` is called once, when the user
    // has chosen; not at all when the question goes away with its window.
    virtual void ask(const CloseQuestion& question, Answer answer) = 0;
};

// The questions as warning boxes, modal to the window but opened without a
// local event loop of their own.
class MessageBoxClosePrompter final : public ClosePrompter
{
public:
    explicit MessageBoxClosePrompter(QWidget* window);

    void ask(const CloseQuestion& question, Answer answer) override;

private:
    QPointer<QWidget> window_;
};
