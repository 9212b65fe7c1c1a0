#pragma once
// Shows an announcement's script on the flash screen. Called by the engine step on the
// audio thread while it holds the mix and engine locks: it must only store the text and
// post the showing to the window thread.
#include <string_view>

namespace kav {

class ScreenFlash {
public:
    virtual ~ScreenFlash() = default;
    virtual void flashScript(std::string_view script) = 0;
};

} // namespace kav
