#pragma once
// The hardware controls: four switches on the buttons 1 to 4 of a joystick device
// (the `hardwaredevice` setting), polled every 100 ms on timer 2 of the dispatcher. The
// state of a poll is ((buttons XOR `hardwarexor`) AND `hardwareand`); a device that cannot
// be read counts as all switches open. A switch A, B or C that closes plays the hot
// announcement "A", "B" or "C"; switch D pages for as long as it is closed. A missing or
// vanished device is tried again at every poll and never stops the player: losing it and
// finding it again are one System Log line each.
#include "core/Dispatcher.h"
#include "core/LogSink.h"
#include "platform/JoystickButtons.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kav {

inline constexpr int kHardwareTimer = 2;

// What the switches do.
class HardwareActions {
public:
    virtual ~HardwareActions() = default;
    virtual void playHotAnnouncement(char c) = 0;
    virtual void pageOn() = 0;
    virtual void pageOff() = 0;
};

class HardwareTrigger {
public:
    static constexpr int64_t kFirstPollMs = 2000;
    static constexpr int64_t kPollMs = 100;
    static constexpr uint8_t kSwitchD = 1u << 3;

    // Polls and acts on the dispatcher's thread; the trigger outlives its timer.
    HardwareTrigger(Dispatcher& dispatcher, HardwareActions& actions);
    ~HardwareTrigger();
    HardwareTrigger(const HardwareTrigger&) = delete;
    HardwareTrigger& operator=(const HardwareTrigger&) = delete;

    // Stops polling; with `hardware` on, takes the masks and the device from the settings,
    // reads the state once (no action) and polls from 2 s on, so a switch closed at the
    // start does not trigger.
    void startHardwarePolling(std::string_view settingsFile, LogSink& log);
    void stopHardwarePolling();
    // One poll (timer 2): acts on the switches that changed, then polls again in 100 ms.
    void pollHardware();
    // The state now, as above.
    uint8_t readSwitches();
    bool polling() const { return port_ != nullptr; }

private:
    Dispatcher& dispatcher_;
    HardwareActions& actions_;
    LogSink* log_ = nullptr;
    std::unique_ptr<platform::JoystickButtons> port_;
    uint8_t enable_ = 0;
    uint8_t reverse_ = 0;
    uint8_t previous_ = 0;
    bool readable_ = true; // what was last logged of the device
};

} // namespace kav
