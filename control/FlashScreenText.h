#pragma once
// The text of the flash screen: the engine hands it an announcement's script as the
// announcement starts; the part after the first "--FLASH" (or the whole script), without
// its leading blanks and control characters, cut at 1024 characters, is kept under a lock
// and the window is told to show it. Nothing is shown for a script with nothing left.
#include "playback/ScreenFlash.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace kav {

inline constexpr std::string_view kFlashMarker = "--FLASH";

class FlashScreenText final : public ScreenFlash {
public:
    static constexpr size_t kMaxText = 1024;

    // `onShow` runs on the caller's thread (the audio thread, under its locks) once the
    // text is stored: it may only post the showing to the window's thread.
    explicit FlashScreenText(std::function<void()> onShow) : onShow_(std::move(onShow)) {}

    void flashScript(std::string_view script) override;
    // The text to show now.
    std::string text() const;

    // The text a script shows; empty when it shows nothing.
    static std::string pick(std::string_view script);

private:
    std::function<void()> onShow_;
    mutable std::mutex lock_;
    std::string text_;
};

} // namespace kav
