#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>

// The questions the program puts to the user, one at a time: a question that
// would open while another is showing waits until that one has been answered,
// and then shows in the order it was asked. Nothing waits for an answer:
// each question is a function that shows itself and returns, and ends its
// turn once it has been answered, through the event loop. Main thread only.
class QuestionQueue : public QObject
{
    Q_OBJECT

public:
    // One question's time on screen. It ends when end() is called on any
    // copy, or when the last copy goes (a question that went away unanswered
    // ends its turn as well); the next question then shows on a later turn of
    // the event loop. Ending it again, or after the queue has gone, does
    // nothing. A default-made turn belongs to no queue.
    class Turn
    {
    public:
        Turn() = default;
        void end() const;
        bool isOver() const;

    private:
        friend class QuestionQueue;
        struct State;
        explicit Turn(std::shared_ptr<State> state);
        std::shared_ptr<State> state_;
    };

    using Question = std::function<void(Turn turn)>;

    explicit QuestionQueue(QObject* parent = nullptr);
    ~QuestionQueue() override;

    // Runs `question` at once when no question is showing or waiting, else
    // after those. A question that finds nothing to ask ends its turn at once.
    void ask(Question question);

    // Whether a question has its turn now.
    bool isAsking() const { return asking_; }
    // The questions waiting for their turn.
    int waitingCount() const { return int(waiting_.size()); }

private:
    void turnEnded();
    void startNext();

    std::deque<Question> waiting_;
    bool asking_ = false;
    // The next question's start is on its way through the event loop.
    bool startPosted_ = false;
};
