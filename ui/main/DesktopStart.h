#pragma once
// How `kav` runs a player: with a window when a display can be used and the start is not
// headless ("-service", no display), else headless as the service does. The two
// factories for ProgramEntryHost.
#include "control/CommandTarget.h"
#include "control/ProgramEntry.h"
#include "core/RunLoop.h"

#include <memory>
#include <string>

namespace kav {

// Whether Qt can open a window here: the platform named by $QT_QPA_PLATFORM, an X
// display that accepts a connection, or a Wayland display with Qt's Wayland plug-in.
bool displayUsable();

// A RunLoopFactory: a QtApplicationLoop for a start with a window, a LoopDispatcher else.
std::unique_ptr<RunLoop> makeDesktopLoop(const PlayerStart& start);
// A PlayerFactory: a DesktopPlayer on a QtApplicationLoop, a HeadlessPlayer on any other.
std::unique_ptr<CommandTarget> makeDesktopPlayer(const PlayerStart& start, RunLoop& loop,
                                                 std::string& error);

} // namespace kav
