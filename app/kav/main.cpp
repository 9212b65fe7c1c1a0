// kav: the player. A start either becomes the player of its instance or hands its command
// line to the copy that already plays and ends. The player shows its window when a
// display can be used; with "-service" or without a display it runs headless, on the std
// loop dispatcher.
#include "control/ProgramEntry.h"
#include "control/ProgramEntryHost.h"
#include "core/InstancePaths.h"
#include "ui/main/DesktopStart.h"
#include "ui/toolkit/LeakSuppressions.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    kav::ProgramEntryHost host(kav::dataRoot(), kav::makeDesktopPlayer, kav::makeDesktopLoop);
    return kav::runProgramEntry(args, host);
}
