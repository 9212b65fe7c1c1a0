/*
 * Passes health reports on to the service manager and holds back a status line equal to the last
 * one sent.
 */
#include "control/SystemdHealth.h"

#include "platform/ServiceNotify.h"

namespace kav {

void SystemdHealth::tell(std::string_view status) {
    if (status == status_) return;
    status_ = status;
    platform::ServiceNotify::status(status);
}

void SystemdHealth::ready(std::string_view status) {
    tell(status);
    platform::ServiceNotify::ready();
}

void SystemdHealth::alive(std::string_view status) {
    // Goes out on each call, even when the status is unchanged and tell returns early.
    platform::ServiceNotify::keepAlive();
    tell(status);
}

void SystemdHealth::stopping() { platform::ServiceNotify::stopping(); }

} // namespace kav
