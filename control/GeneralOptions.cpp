/*
 * Loads and stores the General page's settings and applies the start-up run mode, which takes a
 * separate path through the start entries. Both auto-delete modes pass through the same range
 * check on loading and on saving, so neither a list index nor a written key can fall outside 0 to
 * 2.
 */
#include "control/GeneralOptions.h"

#include "control/ControllerView.h"
#include "core/SettingKeys.h"

namespace kav {

int autoDeleteModeIndex(int32_t stored) {
    // Both -1 and 3 give 2 (Disable), so an unknown mode turns deletion off instead of picking a
    // rule.
    return stored < 0 || stored > kAutoDeleteDisabled ? kAutoDeleteDisabled : int(stored);
}

int32_t numberEditValue(std::string_view text) {
    return parseIniInt(text);
}

GeneralOptions loadGeneralOptions(std::string_view s) {
    GeneralOptions o;
    o.autostart = readKey(s, setting::autostart);
    o.hotkeys = readKey(s, setting::hotkeys);
    o.restartPlayer = readKey(s, setting::restartPlayer);
    o.restartComputer = readKey(s, setting::restartComputer);
    o.disableTrayNotify = readKey(s, setting::disableTrayNotify);
    o.expiredMode = autoDeleteModeIndex(readKey(s, setting::autoDelExpiredMode));
    o.expiredValue = readKey(s, setting::autoDelExpiredValue);
    o.oldestMode = autoDeleteModeIndex(readKey(s, setting::autoDelOldestMode));
    o.oldestValue = readKey(s, setting::autoDelOldestValue);
    return o;
}

void applyChosenRunMode(StartEntries& entries, const RunModeChoice& shown,
                        const RunModeChoice& chosen, ControllerView& view) {
    // The comparison needs `shown` as it was when the page opened; passing the current choice
    // twice would make this return without applying anything.
    if (chosen == shown) return;
    if (applyRunMode(entries, chosen)) return;
    // Reached only when applyRunMode returns false.
    Question q;
    q.text = std::string(kServiceRightsMessage);
    q.icon = Question::Icon::warning;
    view.ask(q);
}

void applyGeneralOptions(std::string_view s, const GeneralOptions& o) {
    writeKey(s, setting::autostart, o.autostart);
    writeKey(s, setting::hotkeys, o.hotkeys);
    writeKey(s, setting::restartPlayer, o.restartPlayer);
    writeKey(s, setting::restartComputer, o.restartComputer);
    writeKey(s, setting::disableTrayNotify, o.disableTrayNotify);
    writeKey(s, setting::autoDelExpiredMode, int32_t(autoDeleteModeIndex(o.expiredMode)));
    // The number is stored whatever the mode is, so choosing Disable does not lose it.
    writeKey(s, setting::autoDelExpiredValue, o.expiredValue);
    writeKey(s, setting::autoDelOldestMode, int32_t(autoDeleteModeIndex(o.oldestMode)));
    writeKey(s, setting::autoDelOldestValue, o.oldestValue);
}

} // namespace kav
