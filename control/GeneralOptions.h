#pragma once
// The General page of Options: what it shows and what its OK writes. The start-up run mode
// lives outside the settings file, in the system's start entries (system/RunMode).
#include "system/RunMode.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kav {

class ControllerView;
// The items of both "Remove ..." lists; the index is the stored mode.
inline constexpr std::array<std::string_view, 3> kAutoDeleteModeTexts = {"MB below", "Tracks above",
                                                                         "Disable"};
inline constexpr int kAutoDeleteDisabled = 2;

struct GeneralOptions {
    bool autostart = true;
    bool hotkeys = false;
    bool restartPlayer = true;
    bool restartComputer = false;
    bool disableTrayNotify = false;
    int expiredMode = 0; // list index, 0 .. 2
    int32_t expiredValue = 0;
    int oldestMode = 0;
    int32_t oldestValue = 0;
};

// A stored mode as a list index: a negative one (or one past the list) is "Disable".
int autoDeleteModeIndex(int32_t stored);
// A number edit's text: a signed whole number; empty or not a number gives 0.
int32_t numberEditValue(std::string_view text);

GeneralOptions loadGeneralOptions(std::string_view settingsFile);
// The keys in the page's order.
void applyGeneralOptions(std::string_view settingsFile, const GeneralOptions& options);

// The run mode as chosen on the page, applied only when it differs from what the page
// showed (so an OK of other settings never touches the start entries). Without the rights
// to change the service the user is told so; the log-on entries are written anyway.
void applyChosenRunMode(StartEntries& entries, const RunModeChoice& shown,
                        const RunModeChoice& chosen, ControllerView& view);

} // namespace kav
