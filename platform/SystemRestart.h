#pragma once
// Restarting the whole computer (the weekly restart of the daily check). An interface, so
// that tests and the simulator never reach the real one.
namespace kav::platform {

class SystemRestart {
public:
    virtual ~SystemRestart() = default;
    // Asks the system to reboot now; true when the request was accepted.
    virtual bool restartComputer() = 0;
};

// Asks systemd ("systemctl reboot"); the service user needs the polkit right to reboot.
class SystemdRestart final : public SystemRestart {
public:
    bool restartComputer() override;
};

} // namespace kav::platform
