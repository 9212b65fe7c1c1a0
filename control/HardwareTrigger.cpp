/*
 * Polls the joystick buttons on a dispatcher timer and turns changes of the switch state into
 * actions. A poll compares the fresh state with previous_, acts on the difference, stores it and
 * arms the timer for the next one. An open port_ is what marks polling as active, so stopping
 * clears it together with the timer.
 */
#include "control/HardwareTrigger.h"

#include "core/SettingKeys.h"

#include <cstring>

namespace kav {

HardwareTrigger::HardwareTrigger(Dispatcher& dispatcher, HardwareActions& actions)
    : dispatcher_(dispatcher), actions_(actions) {}

HardwareTrigger::~HardwareTrigger() {
    stopHardwarePolling();
}

void HardwareTrigger::stopHardwarePolling() {
    dispatcher_.killTimer(kHardwareTimer);
    port_.reset();
}

void HardwareTrigger::startHardwarePolling(std::string_view settingsFile, LogSink& log) {
    stopHardwarePolling();
    if (!readKey(settingsFile, setting::hardware)) return;
    log_ = &log;
    enable_ = uint8_t(readKey(settingsFile, setting::hardwareAnd));
    reverse_ = uint8_t(readKey(settingsFile, setting::hardwareXor));
    port_ =
        std::make_unique<platform::JoystickButtons>(readKey(settingsFile, setting::hardwareDevice));
    // Assumed readable before the first read, so a device missing at the start is logged straight
    // away.
    readable_ = true;
    previous_ = readSwitches();
    dispatcher_.startTimer(kHardwareTimer, kFirstPollMs, [this] { pollHardware(); });
}

uint8_t HardwareTrigger::readSwitches() {
    if (!port_) return 0;
    const std::optional<uint8_t> buttons = port_->read();
    // Logs only when readability flips; otherwise a missing device would add a line at every poll.
    if (buttons.has_value() != readable_) {
        readable_ = buttons.has_value();
        if (log_) {
            log_->systemLog(readable_ ? "Hardware control: " + port_->path() + " can be read again"
                                      : "Hardware control: " + port_->path() + " cannot be read (" +
                                            std::strerror(port_->lastError()) +
                                            "); the switches count as open");
        }
    }
    if (!buttons) return 0;
    // Buttons 0001 with reverse 0010 and enable 0011 give 0011: the reversed switch counts as
    // closed while its button is up.
    return uint8_t((*buttons ^ reverse_) & enable_ & 0x0F);
}

void HardwareTrigger::pollHardware() {
    if (!port_) return;
    const uint8_t now = readSwitches();
    if (now != previous_) {
        // Keeps only newly closed switches: previous 0001 and now 1001 leave 1000, so A is not
        // played again while held.
        const uint8_t closed = uint8_t(now & ~previous_);
        for (int bit = 0; bit < 3; ++bit)
            if (closed & (1u << bit)) actions_.playHotAnnouncement(char('A' + bit));
        if (closed & kSwitchD)
            actions_.pageOn();
        else if ((previous_ & kSwitchD) && !(now & kSwitchD))
            actions_.pageOff();
        previous_ = now;
    }
    // The actions may have stopped the polling (the player ended).
    if (port_) dispatcher_.startTimer(kHardwareTimer, kPollMs, [this] { pollHardware(); });
}

} // namespace kav
