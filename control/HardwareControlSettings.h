#pragma once
// The "Hardware Control" dialog's work: the four switches' enable and reverse bits and the
// joystick device they are read from, and the check that the device answers.
#include <array>
#include <string>
#include <string_view>

namespace kav {

class ControllerView;

inline constexpr int kHardwareSwitches = 4;
// "Enable Control A" .. "Enable Microphone Page".
extern const std::array<std::string_view, kHardwareSwitches> kHardwareSwitchTexts;

struct HardwareSwitches {
    std::array<bool, kHardwareSwitches> enabled{};
    std::array<bool, kHardwareSwitches> reversed{};
    std::string device; // `hardwaredevice`
};

HardwareSwitches loadHardwareSwitches(std::string_view settingsFile);
// OK of the dialog: writes `hardwareand`, `hardwarexor` and the device. When a switch is
// enabled and the device cannot be read, the "Port Error" message is shown and false
// returned (the dialog stays open; what it wrote stays written).
bool saveHardwareSwitches(std::string_view settingsFile, ControllerView& view,
                          const HardwareSwitches& switches);

} // namespace kav
