/*
 * Stores conversion requests in call order, so a test addresses each one by its index. tick(),
 * succeed() and fail() finish a request through end(), and ended requests stay in the vector, so
 * indices never shift.
 */
#include "converter/support/FakeConversionTool.h"

#include "core/VelkError.h"

#include <gtest/gtest.h>

ConversionTool::Stop FakeConversionTool::convert(const ConvertingItem& item, const QUrl& output, ToolTick tick,
                                                QObject* owner, Done done)
{
    requests_.push_back(std::make_shared<Request>(Request{item, output, std::move(tick), owner, std::move(done)}));
    // The weak pointer makes the returned stop harmless once the tool and its requests are gone.
    return [kept = std::weak_ptr<Request>(requests_.back())] {
        const std::shared_ptr<Request> request = kept.lock();
        if (request && !request->ended)
            request->stopped = true;
    };
}

bool FakeConversionTool::tick(size_t index, double elapsed)
{
    Request& request = *requests_.at(index);
    if (request.ended || !request.owner)
        return false;
    const bool stop = request.tick(elapsed);
    if (stop)
        end(index, std::make_exception_ptr(VelkError::userCancelled()));
    return stop;
}

void FakeConversionTool::tickTimes(size_t index, int count)
{
    for (int i = 0; i < count; ++i) {
        if (tick(index, 0.2 * i))
            return;
    }
}

void FakeConversionTool::succeed(size_t index)
{
    end(index, nullptr);
}

void FakeConversionTool::fail(size_t index, std::exception_ptr error)
{
    end(index, std::move(error));
}

int FakeConversionTool::runningCount() const
{
    int running = 0;
    for (const auto& request : requests_)
        running += request->ended ? 0 : 1;
    return running;
}

void FakeConversionTool::end(size_t index, std::exception_ptr error)
{
    Request& request = *requests_.at(index);
    ASSERT_FALSE(request.ended) << "request " << index << " has already ended";
    // Set before the callback, so code running inside `done` already sees this request as ended
    // and runningCount() leaves it out. If the owner is gone, the request still ends, but
    // silently.
    request.ended = true;
    if (request.owner)
        request.done(std::move(error));
}
