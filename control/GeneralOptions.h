#pragma once
// The General page of Options: what it shows and what its OK writes. The start-up run mode
// is registered outside the settings file, by whoever knows how (RunModes); without one
// the page cannot change it.
#include <array>
#include <cstdint>
#include <string_view>

namespace kav {

inline constexpr std::array<std::string_view, 5> kRunModeTexts = {
    "Run when any user logs on", "Run when this user logs on only",
    "Run as Service (before logon). Show all users.",
    "Run as Service (before logon). Show this user only.", "Run as Service. Do not show to users."};
// The items of both "Remove ..." lists; the index is the stored mode.
inline constexpr std::array<std::string_view, 3> kAutoDeleteModeTexts = {"MB below", "Tracks above",
                                                                        "Disable"};
inline constexpr int kAutoDeleteDisabled = 2;

struct RunModeState {
    bool automatic = false; // "Automatically run player on computer startup"
    int mode = 0;           // index into kRunModeTexts
};

// The start-up registration of the player.
class RunModes {
public:
    virtual ~RunModes() = default;
    virtual RunModeState loadRunMode() = 0;
    virtual void applyRunMode(const RunModeState& state) = 0;
};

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
// The run mode first (when there are run modes), then the keys in the page's order.
void applyGeneralOptions(std::string_view settingsFile, const GeneralOptions& options,
                         RunModes* runModes, const RunModeState& runMode);

} // namespace kav
