/*
 * Guards the Password Lock dialog and saves its result through the functions of the password lock.
 * A save runs in a fixed order: confirm the password, store it, then write the code of guarded
 * actions.
 */
#include "control/PasswordLockSettings.h"

#include "control/ControllerView.h"
#include "control/PasswordLock.h"
#include "core/SettingKeys.h"

namespace kav {
namespace {

// Longest password the boxes take.
constexpr size_t kMaxTyped = 259;

} // namespace

const std::array<uint32_t, 8> kPasswordLockBits = {kLockSettings,     kLockAnnouncementControl,
                                                   kLockMusicControl, kLockManualAddMusic,
                                                   kLockStopPlayer,   kLockSkip,
                                                   kLockExit,         kLockForeground};

bool mayOpenPasswordLock(std::string_view settingsFile, ControllerView& view) {
    // The foreground bit counts here as well: a stored code of 256 alone still asks, if a password
    // is set.
    return askPassword(settingsFile, kLockEverything, view);
}

bool savePasswordLock(std::string_view settingsFile, ControllerView& view,
                      std::string_view password, uint32_t code) {
    // Both texts are cut to the same length before comparing, so an overlong password can still be
    // confirmed.
    const std::string_view wanted = password.substr(0, kMaxTyped);
    const bool confirmed = view.askPassword("Password Lock", [wanted](std::string_view typed) {
        return typed.substr(0, kMaxTyped) == wanted;
    });
    if (!confirmed) return false;
    if (!setLockPassword(settingsFile, wanted)) return false;
    // Reached only once the password is stored, so a failure there leaves the old code in place.
    return writeKey(settingsFile, setting::securityCode, int32_t(code & 0xFFFF));
}

} // namespace kav
