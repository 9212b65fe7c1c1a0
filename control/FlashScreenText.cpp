/*
 * Cuts the text to show out of a script, stores it under the lock and then calls the show
 * callback.
 */
#include "control/FlashScreenText.h"

namespace kav {

std::string FlashScreenText::pick(std::string_view script) {
    const size_t marker = script.find(kFlashMarker);
    if (marker != std::string_view::npos) script.remove_prefix(marker + kFlashMarker.size());
    size_t first = 0;
    while (first < script.size() && static_cast<unsigned char>(script[first]) <= 32) ++first;
    script.remove_prefix(first);
    return std::string(script.substr(0, kMaxText));
}

void FlashScreenText::flashScript(std::string_view script) {
    std::string text = pick(script);
    // A script with nothing to show leaves the previous text in place.
    if (text.empty()) return;
    {
        std::lock_guard lock(lock_);
        text_ = std::move(text);
    }
    // Called after the lock is released, so the callback itself may call text() without
    // deadlocking.
    if (onShow_) onShow_();
}

std::string FlashScreenText::text() const {
    std::lock_guard lock(lock_);
    return text_;
}

} // namespace kav
