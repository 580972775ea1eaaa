#pragma once

#include <limits>

namespace halyard::test {

// The values a duration or a time read from a file may hold that are not
// numbers a user could give.
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace halyard::test
