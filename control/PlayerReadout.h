#pragma once
// What a window reads of the running player to show it: the player state, what the status
// display shows, the playlist's entries and the instance. Reading changes nothing; the
// window acts through the controller's operations. Read on the controller's thread.
#include "core/InstancePaths.h"
#include "playback/PlaylistEntry.h"
#include "playback/StatusDisplay.h"

#include <string>
#include <vector>

namespace kav {

class PlayerReadout {
public:
    virtual ~PlayerReadout() = default;

    // Stopped by the user, a command or `autostart` (state off).
    virtual bool playerStopped() const = 0;
    // Not stopped (state on), with the outputs open or waiting for an entry.
    virtual bool playerOn() const = 0;
    // On with an empty playlist, or stopped for a library change.
    virtual bool suspended() const = 0;
    // Whether any output plays (the Start button's pause bars otherwise).
    virtual bool outputsPlaying() const = 0;
    // The status display now: state icon, title, length and times.
    virtual StatusDisplay::Snapshot statusSnapshot() const = 0;
    // The playlist's entries, head first.
    virtual std::vector<PlaylistEntry> playlistSnapshot() const = 0;
    // The instance running: "" for the default player.
    virtual const std::string& instanceName() const = 0;
    // Its settings file and folders.
    virtual const InstancePaths& paths() const = 0;
};

} // namespace kav
