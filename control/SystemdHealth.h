#pragma once
// The service health told to systemd: READY=1 once the player runs, WATCHDOG=1 at each
// look that finds the engine advancing, and the status line whenever it changes. Only made
// when the service manager listens (NOTIFY_SOCKET).
#include "control/ServiceHealth.h"

#include <string>

namespace kav {

class SystemdHealth final : public ServiceHealth {
public:
    void ready(std::string_view status) override;
    void alive(std::string_view status) override;
    void stopping();

private:
    void tell(std::string_view status);
    std::string status_;
};

} // namespace kav
