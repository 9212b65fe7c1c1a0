// kav: the player. A start either becomes the player of its instance or hands its command
// line to the copy that already plays and ends. Until the desktop window exists, the
// player runs headless, with or without a display, on the std loop dispatcher.
#include "control/HeadlessPlayer.h"
#include "control/ProgramEntry.h"
#include "control/ProgramEntryHost.h"
#include "core/InstancePaths.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    kav::ProgramEntryHost host(kav::dataRoot(), kav::makeHeadlessPlayer, kav::makeLoopDispatcher);
    return kav::runProgramEntry(args, host);
}
