#pragma once

#include "app/ClosePrompter.h"
#include "app/CloseQuestion.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Answers the close questions from a script of button titles, in order, and
// keeps every question asked. An empty title dismisses the question; a
// question with nothing left in the script fails the test. While `holding`,
// questions stay open instead, as a user's do, until answerHeld().
class ScriptedClosePrompter final : public ClosePrompter
{
public:
    void ask(const CloseQuestion& question, Answer answer) override
    {
        asked.append(question);
        if (holding) {
            held.append({question, std::move(answer)});
            return;
        }
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected question: " << question.message.toStdString();
            answer(-1);
            return;
        }
        const QString chosen = answers.takeFirst();
        if (whileAsking)
            whileAsking();
        answer(int(question.buttons.indexOf(chosen)));
    }

    // Answers the oldest open question with the button titled so; false
    // when none is open.
    bool answerHeld(const QString& button)
    {
        if (held.isEmpty())
            return false;
        const Held question = held.takeFirst();
        question.answer(int(question.question.buttons.indexOf(button)));
        return true;
    }
    int heldCount() const { return int(held.size()); }

    QStringList messages() const
    {
        QStringList result;
        for (const CloseQuestion& question : asked)
            result << question.message;
        return result;
    }

    QStringList answers;
    QList<CloseQuestion> asked;
    // Runs while a question is "on screen", before the answer.
    std::function<void()> whileAsking;
    bool holding = false;

private:
    struct Held
    {
        CloseQuestion question;
        Answer answer;
    };
    QList<Held> held;
};
