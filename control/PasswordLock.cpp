/*
 * Decides whether a guarded action may run and stores the password that guards it. askPassword()
 * combines the caller's mask with the stored code and turns to the view only if a guarded bit and
 * a password are both there. The names in kActions serve as prompt titles and as the way back from
 * a text to its bit.
 */
#include "control/PasswordLock.h"

#include "control/ControllerView.h"
#include "core/Ini.h"
#include "core/SettingKeys.h"
#include "platform/PasswordHash.h"

#include <array>
#include <utility>

namespace kav {
namespace {

// Longest password the prompt takes.
constexpr size_t kMaxTyped = 259;

constexpr std::array<std::pair<uint32_t, std::string_view>, 8> kActions{{
    {kLockSettings, "Settings"},
    {kLockAnnouncementControl, "Announcement Control"},
    {kLockMusicControl, "Music Control"},
    {kLockManualAddMusic, "Manual Add Music Track"},
    {kLockStopPlayer, "Stop Player"},
    {kLockSkip, "Skip to Next Track"},
    {kLockExit, "Exit KAV"},
    {kLockForeground, "Lock KAV as Foreground Window"},
}};

} // namespace

std::string_view passwordActionName(uint32_t bit) {
    for (const auto& [b, name] : kActions) {
        if (b == bit) return name;
    }
    return {};
}

uint32_t passwordActionBit(std::string_view name) {
    for (const auto& [b, n] : kActions) {
        if (n == name) return b;
    }
    // Exit also goes by its menu name.
    return name == "Exit" ? uint32_t(kLockExit) : 0u;
}

bool askPassword(std::string_view settingsFile, uint32_t mask, ControllerView& view) {
    const uint32_t guarded = uint32_t(readKey(settingsFile, setting::securityCode)) & mask;
    if (guarded == 0) return true;
    const std::string stored = readKey(settingsFile, setting::password);
    if (stored.empty()) return true;
    // `guarded` is not 0 here, so the loop ends. The lowest guarded bit names the prompt: 48 (16
    // and 32) gives 16, "Stop Player".
    uint32_t first = 1;
    while ((guarded & first) == 0) first <<= 1;
    // The check refers to the local `stored`, so the view must finish with it before its
    // askPassword() returns.
    return view.askPassword(passwordActionName(first), [&stored](std::string_view typed) {
        return platform::passwordMatches(stored, typed.substr(0, kMaxTyped));
    });
}

bool setLockPassword(std::string_view settingsFile, std::string_view password) {
    if (password.empty()) return writeKey(settingsFile, setting::password, "");
    // Cut to the same length as the typed text in askPassword(), so that a longer password still
    // matches when typed in full.
    const std::string stored = platform::protectPassword(password.substr(0, kMaxTyped));
    if (stored.empty()) return false;
    return writeKey(settingsFile, setting::password, stored);
}

} // namespace kav
