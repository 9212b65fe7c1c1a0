#pragma once
// The two times of the status display, from the whole seconds StatusDisplay keeps.
#include <cstdint>
#include <string>

namespace kav {

// "%.2d:%.2d" of minutes and seconds; a negative time (the count-in) as "-%d:%.2d".
std::string elapsedText(int32_t elapsedSeconds);
// "%.2d:%.2d", or "--:--" when negative (unknown).
std::string remainingText(int32_t remainingSeconds);

} // namespace kav
