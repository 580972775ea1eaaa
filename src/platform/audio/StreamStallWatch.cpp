#include "platform/audio/StreamStallWatch.h"

namespace {

// Often enough that a stall is told soon after the limit, seldom enough that
// asking the sound server's connection costs nothing worth mentioning.
constexpr std::chrono::milliseconds lookEvery{100};

} // namespace

StreamStallWatch::StreamStallWatch(std::chrono::milliseconds limit, std::chrono::milliseconds startLimit,
                                   std::function<qint64()> heard, Listener listener)
    : limit_(limit)
    , startLimit_(startLimit)
    , heard_(std::move(heard))
    , listener_(std::move(listener))
{
    timer_.setInterval(lookEvery);
    timer_.callOnTimeout([this] { look(); });
}

void StreamStallWatch::start()
{
    lastHeard_ = heard_();
    sinceStart_.start();
    toldStill_ = false;
    sinceMoved_.start();
    timer_.start();
}

void StreamStallWatch::stop()
{
    timer_.stop();
}

void StreamStallWatch::look()
{
    const qint64 heard = heard_();
    // Only a rise counts: a connection that failed reads as nothing heard.
    if (heard > lastHeard_) {
        lastHeard_ = heard;
        toldStill_ = false;
        sinceMoved_.start();
        if (listener_.moved)
            listener_.moved();
        return;
    }
    const std::chrono::milliseconds bound = sinceStart_.elapsed() < startLimit_.count() ? startLimit_ : limit_;
    if (toldStill_ || sinceMoved_.elapsed() < bound.count())
        return;
    toldStill_ = true;
    if (listener_.stoodStill)
        listener_.stoodStill();
}
