/*
 * Converts between frames, milliseconds and display text in integer arithmetic.
 */
#include "audio/TimeText.h"

#include "core/ItemDate.h"

#include <cstdio>

namespace kav {

int64_t framesToMs(int64_t frames, int32_t rate, int64_t unchanged) {
    if (rate <= 0) return unchanged;
    // Whole seconds and the remainder are scaled apart, so the full frame count is not multiplied
    // by 1000 first. For 66150 frames at 44100 this is 1000 + 22050 * 1000 / 44100 = 1500.
    return frames / rate * 1000 + frames % rate * 1000 / rate;
}

int64_t msToFrames(int64_t ms, int32_t rate) {
    return ms / 1000 * rate + ms % 1000 * rate / 1000;
}

std::string timeText(int64_t ms, TimeTextForm form) {
    struct Form {
        int64_t unit; // ms per shown step of the fraction
        int digits;   // fraction digits
    };
    static constexpr Form kForms[] = {{1000, 0}, {100, 1}, {10, 2}, {1, 3}};
    // The table is indexed by the enum value, so its rows must stay in the order of TimeTextForm.
    const Form f = kForms[int(form)];
    const bool negative = ms < 0;
    // The magnitude as unsigned, so that the most negative value has one too.
    uint64_t v = negative ? 0 - uint64_t(ms) : uint64_t(ms);
    // Rounding comes before the split into fields so that it carries upward: 59950 ms in tenths is
    // (59950 + 50) / 100 = 600 steps, shown as 0:01:00.0 and not as 60 seconds. With a unit of 1
    // nothing is added.
    v = (v + uint64_t(f.unit / 2)) / uint64_t(f.unit);
    const uint64_t perSecond = uint64_t(1000 / f.unit);
    const uint64_t fraction = v % perSecond;
    const uint64_t seconds = v / perSecond;
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%s%llu:%.2llu:%.2llu", negative ? "-" : "",
                          static_cast<unsigned long long>(seconds / 3600),
                          static_cast<unsigned long long>(seconds / 60 % 60),
                          static_cast<unsigned long long>(seconds % 60));
    if (f.digits > 0)
        std::snprintf(buf + n, sizeof buf - size_t(n), ".%.*llu", f.digits,
                      static_cast<unsigned long long>(fraction));
    return buf;
}

int64_t parseTimeText(std::string_view text) {
    // Text that parseItemMs gives no value for counts as 0.
    return parseItemMs(text).value_or(0);
}

} // namespace kav
