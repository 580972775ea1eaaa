#pragma once

struct CloseQuestion;
class QWidget;

// Asks the questions before the window closes and waits for the answer.
// The window uses message boxes; tests answer from a script.
class ClosePrompter
{
public:
    virtual ~ClosePrompter() = default;

    // The index of the chosen button in question.buttons; -1 when the
    // question was dismissed without a choice.
    virtual int ask(const CloseQuestion& question) = 0;
};

// The questions as modal warning boxes over the window.
class MessageBoxClosePrompter final : public ClosePrompter
{
public:
    explicit MessageBoxClosePrompter(QWidget* window);

    int ask(const CloseQuestion& question) override;

private:
    QWidget* window_;
};
