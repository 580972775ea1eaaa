/*
 * Runs question functions in turn. The copies of a Turn share one State, whose end, by call or by
 * destruction, reaches turnEnded(); that posts startNext(), which gives the next question a State
 * of its own.
 */
#include "uikit/QuestionQueue.h"

#include <QPointer>

struct QuestionQueue::Turn::State
{
    QPointer<QuestionQueue> queue;
    bool over = false;

    void end()
    {
        if (over)
            return;
        // Set before the queue is told, so that a second end(), the destructor's included, cannot
        // end the turn of a later question.
        over = true;
        if (queue)
            queue->turnEnded();
    }

    ~State() { end(); }
};

QuestionQueue::Turn::Turn(std::shared_ptr<State> state)
    : state_(std::move(state))
{
}

void QuestionQueue::Turn::end() const
{
    if (state_)
        state_->end();
}

bool QuestionQueue::Turn::isOver() const
{
    return !state_ || state_->over;
}

QuestionQueue::QuestionQueue(QObject* parent)
    : QObject(parent)
{
}

QuestionQueue::~QuestionQueue() = default;

void QuestionQueue::ask(Question question)
{
    // Between a turn's end and the posted start nobody is asking; without the other two checks a
    // new question would overtake those waiting.
    if (asking_ || startPosted_ || !waiting_.empty()) {
        waiting_.push_back(std::move(question));
        return;
    }
    asking_ = true;
    auto state = std::make_shared<Turn::State>();
    state->queue = this;
    question(Turn(std::move(state)));
}

void QuestionQueue::turnEnded()
{
    asking_ = false;
    if (waiting_.empty() || startPosted_)
        return;
    // Later, not now: the turn may end inside the answer of a question's
    // sheet or box, or while its asker is being torn down.
    startPosted_ = true;
    QMetaObject::invokeMethod(this, &QuestionQueue::startNext, Qt::QueuedConnection);
}

void QuestionQueue::startNext()
{
    startPosted_ = false;
    if (asking_ || waiting_.empty())
        return;
    Question next = std::move(waiting_.front());
    waiting_.pop_front();
    // Set before the question runs: it may end its turn before returning, and setting the flag
    // afterwards would leave the queue asking for good.
    asking_ = true;
    auto state = std::make_shared<Turn::State>();
    state->queue = this;
    next(Turn(std::move(state)));
}
