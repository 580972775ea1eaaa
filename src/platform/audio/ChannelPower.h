#pragma once

// Channel powers are in decibels below full scale; silence has none to take
// a logarithm of, so it is reported as this floor, far below anything heard.
namespace ChannelPower {

constexpr float silence = -160.0f;

} // namespace ChannelPower
