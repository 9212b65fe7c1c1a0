/*
 * Sends state messages to systemd through sd_notify, which does nothing when NOTIFY_SOCKET is
 * unset, so callers need not ask wanted() first.
 */
#include "platform/ServiceNotify.h"

#include <systemd/sd-daemon.h>

#include <cstdlib>
#include <string>

namespace kav::platform {

bool ServiceNotify::wanted() {
    const char* socket = std::getenv("NOTIFY_SOCKET");
    return socket != nullptr && socket[0] != '\0';
}

void ServiceNotify::ready() { sd_notify(0, "READY=1"); }

void ServiceNotify::keepAlive() { sd_notify(0, "WATCHDOG=1"); }

void ServiceNotify::stopping() { sd_notify(0, "STOPPING=1"); }

void ServiceNotify::status(std::string_view line) {
    std::string message = "STATUS=";
    // sd_notify separates assignments by newlines, so a line break left in the text would begin a
    // new one.
    for (char c : line) message += c == '\n' || c == '\r' ? ' ' : c;
    sd_notify(0, message.c_str());
}

} // namespace kav::platform
