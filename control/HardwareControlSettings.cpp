/*
 * Translates between the dialog's per-switch booleans and the two bit masks in the settings, with
 * switch i at bit i. Saving writes the settings first and only then probes the device, so the
 * return value tells whether the device answered, not whether the writing worked.
 */
#include "control/HardwareControlSettings.h"

#include "control/ControllerView.h"
#include "core/SettingKeys.h"
#include "platform/JoystickButtons.h"

#include <algorithm>

namespace kav {

const std::array<std::string_view, kHardwareSwitches> kHardwareSwitchTexts = {
    "Enable Control A", "Enable Control B", "Enable Control C", "Enable Microphone Page"};

HardwareSwitches loadHardwareSwitches(std::string_view s) {
    HardwareSwitches h;
    const int enable = readKey(s, setting::hardwareAnd);
    const int reverse = readKey(s, setting::hardwareXor);
    for (int i = 0; i < kHardwareSwitches; ++i) {
        // Only bits 0 to 3 are looked at; higher bits of a stored mask are ignored here and are
        // gone after the next save.
        h.enabled[size_t(i)] = (enable >> i) & 1;
        h.reversed[size_t(i)] = (reverse >> i) & 1;
    }
    h.device = readKey(s, setting::hardwareDevice);
    return h;
}

bool saveHardwareSwitches(std::string_view s, ControllerView& view, const HardwareSwitches& h) {
    int enable = 0;
    int reverse = 0;
    for (int i = 0; i < kHardwareSwitches; ++i) {
        // Control A and Microphone Page enabled gives 1 + 8 = 9.
        if (h.enabled[size_t(i)]) enable |= 1 << i;
        if (h.reversed[size_t(i)]) reverse |= 1 << i;
    }
    writeKey(s, setting::hardwareAnd, int32_t(enable));
    writeKey(s, setting::hardwareXor, int32_t(reverse));
    writeKey(s, setting::hardwareDevice, h.device);
    // With all switches off no device is needed, so none is probed and no message appears.
    if (enable == 0) return true;
    platform::JoystickButtons port(h.device);
    if (port.read()) return true;
    Question q;
    q.title = "Port Error";
    q.text = "No hardware connector was detected. Please check that the cable is correctly "
             "wired and is plugged in to game controller port 1.";
    q.icon = Question::Icon::stop;
    view.ask(q);
    return false;
}

} // namespace kav
