#pragma once
// The run modes of the General options page: how the player starts by itself.
#include "system/StartEntries.h"

#include <array>
#include <string_view>

namespace kav {

inline constexpr std::array<std::string_view, 5> kRunModeTexts = {
    "Run when any user logs on",
    "Run when this user logs on only",
    "Run as Service (before logon). Show all users.",
    "Run as Service (before logon). Show this user only.",
    "Run as Service. Do not show to users.",
};

inline constexpr std::string_view kServiceRightsMessage =
    "To fully install or deactivate this software as a service Administrator Access is "
    "required. You can run the software now but please re-install the software again once "
    "you have logged in as an administrator.";

struct RunModeChoice {
    bool autostart = false; // "Automatically run player on computer startup"
    int mode = 0;           // index into kRunModeTexts
    bool operator==(const RunModeChoice&) const = default;
};

// What the entries say now.
RunModeChoice loadRunMode(const StartEntries& entries);

// Makes the entries say `choice`: the service first, then the Run entries for every user
// and for this one. False when the service could not be changed for want of rights (the
// caller shows kServiceRightsMessage); the Run entries are written either way.
bool applyRunMode(StartEntries& entries, const RunModeChoice& choice);

} // namespace kav
