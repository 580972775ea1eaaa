#pragma once

// A pool of slots that limits how many jobs run at once. Neither operation
// waits, and the pool does not remember who holds a slot: each successful
// acquireResource() must be matched by exactly one releaseResource() from the
// same caller, whether its job succeeded or not.
class VelkResourceProvider
{
public:
    virtual ~VelkResourceProvider() = default;

    // Takes a slot when one is free; false at once otherwise.
    virtual bool acquireResource() = 0;
    // Gives one slot back.
    virtual void releaseResource() = 0;

protected:
    VelkResourceProvider() = default;
    VelkResourceProvider(const VelkResourceProvider&) = delete;
    VelkResourceProvider& operator=(const VelkResourceProvider&) = delete;
};
