#include "uikit/QuestionQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <optional>

namespace {

void turnTheLoop()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// A question shows at once when nothing else does, waits while another is
// up, and gets its turn once that one is answered, or has gone unanswered:
// a question that goes away without its answer never holds the rest up.
TEST(QuestionQueue, EachQuestionWaitsForTheOneBeforeItHoweverThatOneEnds)
{
    enum class First { answered, goesUnanswered };
    for (const First way : {First::answered, First::goesUnanswered}) {
        SCOPED_TRACE(way == First::answered ? "answered" : "goes unanswered");
        QuestionQueue questions;
        QStringList shown;
        std::optional<QuestionQueue::Turn> first;
        questions.ask([&](QuestionQueue::Turn turn) {
            shown << QStringLiteral("first");
            first = turn;
        });
        EXPECT_EQ(shown, QStringList{"first"});
        questions.ask([&](QuestionQueue::Turn turn) {
            shown << QStringLiteral("second");
            turn.end();
        });
        questions.ask([&](QuestionQueue::Turn) { shown << QStringLiteral("third"); });
        turnTheLoop();
        EXPECT_EQ(shown, QStringList{"first"});
        EXPECT_EQ(questions.waitingCount(), 2);

        if (way == First::answered)
            first->end();
        else
            first.reset();
        // On a later turn of the event loop, not inside the answer.
        EXPECT_EQ(shown, QStringList{"first"});
        turnTheLoop();

        // The third's turn ended with its last copy, unanswered.
        EXPECT_EQ(shown, (QStringList{"first", "second", "third"}));
        EXPECT_FALSE(questions.isAsking());
        EXPECT_EQ(questions.waitingCount(), 0);
        bool atOnce = false;
        questions.ask([&](QuestionQueue::Turn) { atOnce = true; });
        EXPECT_TRUE(atOnce);
    }
}

} // namespace
