/*
 * Checks that the holder serves its built-in fallback until another instance is installed, and
 * returns to it when null is installed.
 */
#include "platform/StandardInstance.h"

#include <gtest/gtest.h>

namespace {

struct Service
{
    virtual ~Service() = default;
    virtual int answer() const = 0;
};

struct Fallback final : Service
{
    int answer() const override { return 1; }
};

struct Replacement final : Service
{
    int answer() const override { return 2; }
};

TEST(StandardInstance, ServesTheFallbackUntilAnotherIsInstalledAndAgainAfter)
{
    StandardInstance<Service, Fallback> instance;
    Service& fallback = instance.get();
    EXPECT_EQ(fallback.answer(), 1);
    EXPECT_EQ(&instance.get(), &fallback) << "the fallback is made once";

    Replacement replacement;
    instance.install(&replacement);
    EXPECT_EQ(&instance.get(), &replacement);

    instance.install(nullptr);
    // Comparing addresses shows that the very same fallback object is back, not a new one.
    EXPECT_EQ(&instance.get(), &fallback);
}

} // namespace
