/*
 * Runs "systemctl reboot" as a child process and reports success only when it started and finish()
 * gives 0.
 */
#include "platform/SystemRestart.h"

#include "platform/ChildProcess.h"

namespace kav::platform {

bool SystemdRestart::restartComputer() {
    ChildProcess child = ChildProcess::startWithInputPipe({"systemctl", "reboot"});
    if (!child.isRunning()) return false;
    return child.finish(30'000) == 0;
}

} // namespace kav::platform
