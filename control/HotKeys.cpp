/*
 * Turns hot key ids into calls on the target and keeps the microphone button pressed by a timer
 * that each repeat of the key restarts, since only presses arrive here and no release.
 */
#include "control/HotKeys.h"

namespace kav {

const std::array<std::string_view, kHotKeyCount> kHotKeyNames = {
    "F8",   "KP_Decimal", "KP_0", "KP_1", "KP_2", "KP_3",
    "KP_4", "KP_5",       "KP_6", "KP_7", "KP_8", "KP_9"};

HotKeyActions::~HotKeyActions() {
    // The timer's callback uses this object, so it must not outlive it.
    dispatcher_.killTimer(kMicReleaseTimer);
}

void HotKeyActions::onHotKey(int id) {
    const int keypad0 = int(HotKey::keypad0);
    if (id == keypad0) {
        dispatcher_.killTimer(kMicReleaseTimer);
        int64_t hold = kMicRepeatHoldMs;
        if (!micHeld_) {
            micHeld_ = true;
            target_.pressMicButton();
            hold = kMicFirstHoldMs;
        }
        dispatcher_.startTimer(kMicReleaseTimer, hold, [this] { releaseMic(); });
    } else if (id == int(HotKey::f8)) {
        target_.showMainWindow();
    } else if (id == int(HotKey::keypadDecimal)) {
        target_.skip();
    } else if (id > keypad0 && id < kHotKeyCount) {
        // Ids 3 to 11 become '1' to '9': id 5 gives '0' + (5 - 2) = '3'.
        target_.playHotAnnouncement(char('0' + (id - keypad0)));
    }
}

void HotKeyActions::releaseMic() {
    if (!micHeld_) return;
    micHeld_ = false;
    target_.releaseMicButton();
}

} // namespace kav
