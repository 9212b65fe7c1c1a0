#pragma once
// The system-wide hot keys of the main window: F8, the numeric-pad point and the numeric
// pad 0 to 9, with no modifier, in this order as ids 0 to 11. Numeric-pad 0 is
// push-to-talk: the first press holds the Microphone Page button for 850 ms, every repeat
// while the key is held for another 350 ms (timer 4), so the page ends at most 350 ms
// after the key is let go. Which keys a platform grabs is the window's business; this
// class only acts on them.
#include "core/Dispatcher.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kav {

enum class HotKey : int {
    f8 = 0,
    keypadDecimal = 1,
    keypad0 = 2, // keypad1 .. keypad9 follow
};
inline constexpr int kHotKeyCount = 12;
// Names of the keys in id order ("F8", "KP_Decimal", "KP_0" .. "KP_9"), as X11 spells
// their key symbols.
extern const std::array<std::string_view, kHotKeyCount> kHotKeyNames;

inline constexpr int kMicReleaseTimer = 4;
inline constexpr int64_t kMicFirstHoldMs = 850;
inline constexpr int64_t kMicRepeatHoldMs = 350;

// What the hot keys act on.
class HotKeyTarget {
public:
    virtual ~HotKeyTarget() = default;
    // The Microphone Page button is pressed or released (paging on or off).
    virtual void pressMicButton() = 0;
    virtual void releaseMicButton() = 0;
    virtual void showMainWindow() = 0;
    virtual void skip() = 0;
    // The first current manual-play announcement whose name begins with `key`.
    virtual void playHotAnnouncement(char key) = 0;
};

class HotKeyActions {
public:
    HotKeyActions(Dispatcher& dispatcher, HotKeyTarget& target)
        : dispatcher_(dispatcher), target_(target) {}
    ~HotKeyActions();
    HotKeyActions(const HotKeyActions&) = delete;
    HotKeyActions& operator=(const HotKeyActions&) = delete;

    // A press (or an auto-repeat) of hot key `id`; ids outside 0..11 do nothing.
    void onHotKey(int id);
    bool micButtonHeld() const { return micHeld_; }

private:
    void releaseMic();

    Dispatcher& dispatcher_;
    HotKeyTarget& target_;
    bool micHeld_ = false;
};

} // namespace kav
