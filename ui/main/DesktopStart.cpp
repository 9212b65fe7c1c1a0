/*
 * Chooses between a windowed and a headless start and builds the matching run loop and command
 * target. The loop has to come first: its concrete type then tells the player factory which player
 * to build, so the two agree without the display being probed again.
 */
#include "ui/main/DesktopStart.h"

#include "control/HeadlessPlayer.h"
#include "control/ProgramEntryHost.h"
#include "ui/main/DesktopPlayer.h"
#include "ui/main/QtApplicationLoop.h"

#include <QDir>
#include <QLibraryInfo>

#include <cstdlib>
#include <string_view>

#include <X11/Xlib.h>

namespace kav {
namespace {

// A variable that exists but is empty counts as unset.
bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// DISPLAY may name a server that is gone, so a connection is really opened, then closed at once.
bool xDisplayAnswers() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

bool waylandPluginPresent() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

} // namespace

bool displayUsable() {
    if (set("QT_QPA_PLATFORM")) {
        // set() has ruled out null, from which a string_view must not be built.
        const std::string_view platform = std::getenv("QT_QPA_PLATFORM");
        // Anything but X is Qt's own business (offscreen, wayland, vnc ...).
        if (platform.substr(0, 3) != "xcb") return true;
        return set("DISPLAY") && xDisplayAnswers();
    }
    if (set("DISPLAY") && xDisplayAnswers()) return true;
    return set("WAYLAND_DISPLAY") && waylandPluginPresent();
}

std::unique_ptr<RunLoop> makeDesktopLoop(const PlayerStart& start) {
    if (start.headless || !displayUsable()) return makeLoopDispatcher(start);
    return std::make_unique<QtApplicationLoop>();
}

std::unique_ptr<CommandTarget> makeDesktopPlayer(const PlayerStart& start, RunLoop& loop,
                                                 std::string& error) {
    if (!dynamic_cast<QtApplicationLoop*>(&loop)) return makeHeadlessPlayer(start, loop, error);
    auto player = std::make_unique<DesktopPlayer>(start, loop);
    if (!player->ok()) {
        error = player->error();
        return nullptr;
    }
    return player;
}

} // namespace kav
