#pragma once

#include <QDeadlineTimer>

#include <functional>
#include <memory>
#include <utility>

// Something read from a file, made in two steps. The reading thread decodes
// the file into plain values, checks and mends them and hands them over in a
// build; the main thread then makes the objects from them, a slice at a
// time, so that however much the file holds no turn of the event loop waits
// long for it. A build holds no QObject until buildUntil() makes them: it may
// be made, and dropped unbuilt, on any thread. Once building has begun it
// belongs to the main thread.
template <typename T>
class SlicedBuild
{
public:
    virtual ~SlicedBuild() = default;

    // Main thread. Builds on until the whole is made or the deadline has
    // passed, doing at least a little each call; answers whether it is
    // whole. Everything that could fail was checked when decoding, so it
    // does not fail.
    virtual bool buildUntil(const QDeadlineTimer& deadline) = 0;
    // The whole, once buildUntil() answered true. Called once.
    virtual std::unique_ptr<T> take() = 0;
};

// A build with nothing worth slicing: `make` makes the whole in one step from
// the plain values it holds.
template <typename T>
std::unique_ptr<SlicedBuild<T>> oneStepBuild(std::function<std::unique_ptr<T>()> make)
{
    class OneStep final : public SlicedBuild<T>
    {
    public:
        explicit OneStep(std::function<std::unique_ptr<T>()> make) : make_(std::move(make)) {}
        bool buildUntil(const QDeadlineTimer&) override
        {
            made_ = make_();
            return true;
        }
        std::unique_ptr<T> take() override { return std::move(made_); }

    private:
        std::function<std::unique_ptr<T>()> make_;
        std::unique_ptr<T> made_;
    };
    return std::make_unique<OneStep>(std::move(make));
}

// The whole made at once, for whoever has no event loop to give it turns.
// Main thread.
template <typename T>
std::unique_ptr<T> buildWhole(SlicedBuild<T>& build)
{
    while (!build.buildUntil(QDeadlineTimer(QDeadlineTimer::Forever))) {
    }
    return build.take();
}
