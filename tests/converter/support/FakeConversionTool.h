#pragma once

#include "converter/ConversionTool.h"
#include "converter/ConvertingItem.h"

#include <QPointer>

#include <exception>
#include <memory>
#include <vector>

// A conversion tool that converts nothing: each request is kept, and the
// test ticks it and ends it by hand, on the main thread, as ffmpeg's run
// would report. A tick that answers true ends the run as cancelled, as the
// real tool does; an owner that is gone hears nothing more.
class FakeConversionTool final : public ConversionTool
{
public:
    struct Request
    {
        ConvertingItem item;
        QUrl output;
        ToolTick tick;
        QPointer<QObject> owner;
        Done done;
        bool ended = false;
        // Whether the run asked the tool to stop through the stop it was
        // given (the test still ends the request by hand).
        bool stopped = false;
    };

    Stop convert(const ConvertingItem& item, const QUrl& output, ToolTick tick, QObject* owner, Done done) override;

    // The tick's answer; true also ends the request with
    // VelkError::userCancelled. False without calling anything once the
    // owner is gone or the request has ended.
    bool tick(size_t request, double elapsed);
    // Ticks 0, 0.2, 0.4, ... as long as the answer is false, at most `count` times.
    void tickTimes(size_t request, int count);
    void succeed(size_t request);
    void fail(size_t request, std::exception_ptr error);

    const Request& request(size_t index) const { return *requests_.at(index); }
    size_t requestCount() const { return requests_.size(); }
    // Requests not yet ended.
    int runningCount() const;

private:
    void end(size_t request, std::exception_ptr error);

    std::vector<std::shared_ptr<Request>> requests_;
};
