#pragma once

#include "services/pipeline/VelkResourceProvider.h"

// A slot pool whose free slots the test sets, counting what it hands out and
// gets back.
class CountingSlotPool final : public VelkResourceProvider
{
public:
    explicit CountingSlotPool(int free) : free(free) {}

    bool acquireResource() override
    {
        ++tries;
        if (free <= 0)
            return false;
        --free;
        ++acquired;
        return true;
    }
    void releaseResource() override
    {
        ++free;
        ++released;
    }

    int free;
    int tries = 0;
    int acquired = 0;
    int released = 0;
};
