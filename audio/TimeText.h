#pragma once
// Frame and millisecond conversions and the time texts every audio view shows.
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

// (frames / rate) * 1000 + (frames % rate) * 1000 / rate, without overflow for long
// files; `unchanged` when rate <= 0.
int64_t framesToMs(int64_t frames, int32_t rate, int64_t unchanged = 0);
// (ms / 1000) * rate + (ms % 1000) * rate / 1000.
int64_t msToFrames(int64_t ms, int32_t rate);

enum class TimeTextForm {
    seconds,      // "h:mm:ss", rounded to the nearest second
    tenths,       // "h:mm:ss.t"
    hundredths,   // "h:mm:ss.hh"
    milliseconds, // "h:mm:ss.mmm", not rounded
};
// A leading "-" and the rounded absolute value for negative times.
std::string timeText(int64_t ms, TimeTextForm form);

// Digits accumulate in whole seconds, ":" multiplies what came before by 60, the digits
// after "." are worth 100, 10 and 1 ms, a "-" anywhere makes it negative, anything else
// is skipped: "1:02:03.5" is 3723500, "90" is 90000.
int64_t parseTimeText(std::string_view text);

} // namespace kav
