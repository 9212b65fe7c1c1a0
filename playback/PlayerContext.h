#pragma once
// Everything one running player instance holds once: logs, status display, playlist,
// engine and scheduler thread, wired to each other. Plain objects, so tests and the
// simulator can build several side by side. The scheduler's passes run on its thread
// unless the owner hands them to another driver (a stepped one).
#include "core/Clock.h"
#include "core/Dispatcher.h"
#include "core/InstancePaths.h"
#include "playback/AnnouncementScheduler.h"
#include "playback/EnginePlayerView.h"
#include "playback/HeldDispatcher.h"
#include "playback/LogWriter.h"
#include "playback/PlaybackEngine.h"
#include "playback/Playlist.h"
#include "playback/PlaylistViewAdapter.h"
#include "playback/SchedulerDriver.h"
#include "playback/StatusDisplay.h"
#include "schedule/FailedItems.h"
#include "schedule/ScheduleContext.h"

#include <functional>
#include <string>

namespace kav {

class PlayerContext {
public:
    // The instance's settings file and folders; `dispatcher` is the controller's: playlist
    // change messages and timer 7 go there.
    PlayerContext(InstancePaths paths, const Clock& clock, Dispatcher& dispatcher);
    ~PlayerContext();
    PlayerContext(const PlayerContext&) = delete;
    PlayerContext& operator=(const PlayerContext&) = delete;

    // `onChange` runs on the dispatcher's thread after every playlist change; changes made
    // by the engine step are posted once the audio thread has released its locks.
    void observePlaylist(std::function<void()> onChange);

    const InstancePaths& paths() const { return paths_; }
    const Clock& clock() const { return clock_; }
    Dispatcher& dispatcher() { return dispatcher_; }
    LogWriter& logs() { return logs_; }
    StatusDisplay& status() { return status_; }
    Playlist& playlist() { return playlist_; }
    PlaybackEngine& engine() { return engine_; }
    AnnouncementScheduler& scheduler() { return scheduler_; }
    // Who runs the scheduler's passes and supplies the engine when the playlist runs dry:
    // the scheduler thread, or `driver` when one is given (null goes back to the thread).
    // Set it while neither runs; the owner starts and stops the driver.
    void setSchedulerDriver(SchedulerDriver* driver);
    SchedulerDriver& schedulerDriver() { return *driver_; }
    // Items whose audio could not be played, passed over by selection.
    FailedItems& failedItems() { return failed_; }
    // An announcement's exact time came while it was not valid: the play observer hears.
    void dueNotPlayed(std::string_view record, Moment due, std::string_view reason);
    // Asks the scheduler driver for a pass.
    void wakeScheduler() { driver_->wakeScheduler(); }

private:
    InstancePaths paths_;
    const Clock& clock_;
    Dispatcher& dispatcher_;
    HeldDispatcher playlistPosts_;
    FailedItems failed_;
    LogWriter logs_;
    StatusDisplay status_;
    Playlist playlist_;
    PlaybackEngine engine_;
    PlaylistViewAdapter playlistView_;
    EnginePlayerView playerView_;
    ScheduleContext scheduleContext_;
    // Last: its thread uses everything above and goes first.
    AnnouncementScheduler scheduler_;
    SchedulerDriver* driver_ = &scheduler_;
};

} // namespace kav
