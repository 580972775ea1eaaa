#pragma once

#include "core/VelkError.h"
#include "services/tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

// Answers each run from a script, in order, and remembers what it was asked.
// A run with nothing left in the script fails the test.
class ScriptedToolRunner : public ToolRunner
{
public:
    struct Call
    {
        QString tool;
        QStringList arguments;
    };
    using Answer = std::function<ToolOutput(const QStringList& arguments, const ToolTick& tick)>;

    void then(Answer answer) { answers_.push_back(std::move(answer)); }
    void thenPrintError(const QByteArray& standardError)
    {
        then([standardError](const QStringList&, const ToolTick&) { return ToolOutput{{}, standardError}; });
    }
    // Calls the tick with each elapsed value, as a real run would, then
    // succeeds with the given standard error.
    void thenTick(const std::vector<double>& elapsed, const QByteArray& standardError = {})
    {
        then([elapsed, standardError](const QStringList&, const ToolTick& tick) {
            for (double value : elapsed)
                tick(value);
            return ToolOutput{{}, standardError};
        });
    }

    ToolOutput run(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
    {
        calls.push_back({tool, arguments});
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected run of " << tool.toStdString();
            throw VelkError::notImplemented(tool);
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        return answer(arguments, tick);
    }

    std::vector<Call> calls;

private:
    std::deque<Answer> answers_;
};
