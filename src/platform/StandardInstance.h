#pragma once

#include <atomic>

// The instance of a platform service that every part of the program uses: a
// Fallback made on first use, until another one is installed (tests install
// fakes). Kept as a namespace-scope object of the service's source file; it
// needs no dynamic initialisation, so it is ready before any other static
// object can ask for it. Any thread may read it.
template <typename Service, typename Fallback>
class StandardInstance
{
public:
    Service& get()
    {
        if (Service* installed = installed_.load())
            return *installed;
        static Fallback fallback;
        return fallback;
    }

    // The caller keeps the service alive while it is installed; nullptr
    // restores the fallback.
    void install(Service* service) { installed_.store(service); }

private:
    std::atomic<Service*> installed_{nullptr};
};
