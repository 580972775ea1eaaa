/*
 * Keeps the number of free slots in a semaphore, which taking lowers and giving back raises.
 */
#include "services/pipeline/VelkResourceLimiter.h"

#include <algorithm>

VelkResourceLimiter::VelkResourceLimiter(int maxCount)
    : semaphore_(std::max(maxCount, 0))
{
}

bool VelkResourceLimiter::acquireResource()
{
    return semaphore_.tryAcquire(1);
}

void VelkResourceLimiter::releaseResource()
{
    semaphore_.release(1);
}
