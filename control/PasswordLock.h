#pragma once
// The password lock: the actions named in `security`/`code` ask for the password in
// `security`/`password` before they run. The password is kept in its protected form
// (platform/PasswordHash.h); a clear value of an earlier version still unlocks.
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

class ControllerView;

// Bits of `security`/`code`.
enum PasswordAction : uint32_t {
    kLockSettings = 1,
    kLockAnnouncementControl = 2,
    kLockMusicControl = 4,
    kLockManualAddMusic = 8,
    kLockStopPlayer = 16,
    kLockSkip = 32,
    kLockExit = 64,
    kLockForeground = 256, // not an action: keep the window in front
    kLockEverything = 0xFFFF,
};

// The check box text of an action bit ("Stop Player"); "" for none.
std::string_view passwordActionName(uint32_t bit);
// The bit of an action text, 0 for an unknown one.
uint32_t passwordActionBit(std::string_view name);

// True when the action may run: none of `mask` is guarded, no password is set, or the
// view's password prompt was answered with the password.
bool askPassword(std::string_view settingsFile, uint32_t mask, ControllerView& view);

// Stores the protected form of `password` (empty removes the lock). False, with nothing
// written, when no protected form could be made.
bool setLockPassword(std::string_view settingsFile, std::string_view password);

} // namespace kav
