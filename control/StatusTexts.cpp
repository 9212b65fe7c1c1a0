/*
 * Formats whole seconds as minutes and seconds without hours: 75 gives "01:15", 3600 gives
 * "60:00".
 */
#include "control/StatusTexts.h"

#include <cstdio>

namespace kav {

std::string elapsedText(int32_t s) {
    char text[32];
    if (s < 0) {
        // Widened before negation, because the lowest int32_t has no positive counterpart.
        const int64_t a = -int64_t(s);
        std::snprintf(text, sizeof text, "-%d:%.2d", int(a / 60), int(a % 60));
    } else {
        std::snprintf(text, sizeof text, "%.2d:%.2d", int(s / 60), int(s % 60));
    }
    return text;
}

std::string remainingText(int32_t s) {
    if (s < 0) return "--:--";
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d", int(s / 60), int(s % 60));
    return text;
}

} // namespace kav
