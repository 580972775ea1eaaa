#pragma once

#include "services/pipeline/VelkResourceProvider.h"

#include <QSemaphore>

// The slot pool as a counting semaphore. Safe from any thread: both
// operations are the semaphore's own, and the limiter takes no other lock.
//
// The count is not capped: a release without a matching acquisition adds a
// slot beyond the initial number (QSemaphore allows that, unlike
// std::counting_semaphore, whose release past its maximum is undefined).
class VelkResourceLimiter final : public VelkResourceProvider
{
public:
    // A negative number of slots counts as none. Destroying the limiter while
    // slots are taken is allowed; nobody can be waiting on it.
    explicit VelkResourceLimiter(int maxCount);

    bool acquireResource() override;
    void releaseResource() override;

private:
    QSemaphore semaphore_;
};
