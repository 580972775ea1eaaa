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
// question with nothing left in the script fails the test.
class ScriptedClosePrompter final : public ClosePrompter
{
public:
    int ask(const CloseQuestion& question) override
    {
        asked.append(question);
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected question: " << question.message.toStdString();
            return -1;
        }
        const QString answer = answers.takeFirst();
        if (whileAsking)
            whileAsking();
        return int(question.buttons.indexOf(answer));
    }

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
};
