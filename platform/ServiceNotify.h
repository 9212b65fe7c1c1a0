#pragma once
// Telling the service manager how the service is: ready, alive, what it does. Nothing is
// sent unless the manager asked for it (it sets NOTIFY_SOCKET for a unit of Type=notify).
#include <cstdint>
#include <string_view>

namespace kav::platform {

class ServiceNotify {
public:
    // Whether the manager listens.
    static bool wanted();
    static void ready();
    static void keepAlive();
    static void stopping();
    // One line for "systemctl status".
    static void status(std::string_view line);
};

} // namespace kav::platform
