/*
 * Joins parts that are built one after another but need each other: the engine gets the scheduler
 * as its supply once both exist, and shares the failed-items list with the schedule context. The
 * engine's file writes and the playlist's change messages go through the same held dispatcher.
 * News of a due item that was not played takes the opposite way, from the schedule context's
 * callback to the engine's play observer.
 */
#include "playback/PlayerContext.h"

namespace kav {

// The parameter is emptied by the move, so later initializers read paths_, which is declared first
// and therefore already filled.
PlayerContext::PlayerContext(InstancePaths paths, const Clock& clock, Dispatcher& dispatcher)
    : paths_(std::move(paths)), clock_(clock), dispatcher_(dispatcher), playlistPosts_(dispatcher),
      logs_(paths_.logsFolder, clock),
      engine_(playlist_, status_, logs_, clock_, paths_.settingsFile), playlistView_(playlist_),
      playerView_(engine_), scheduleContext_{paths_.settingsFile,
                                             paths_.announcementsFolder,
                                             paths_.musicFolder,
                                             clock_,
                                             playlistView_,
                                             nullptr,
                                             &logs_,
                                             &failed_,
                                             nullptr,
                                             nullptr,
                                             [this](std::string_view record, Moment due,
                                                    std::string_view reason) {
                                                 dueNotPlayed(record, due, reason);
                                             }},
      scheduler_(scheduleContext_, playerView_) {
    engine_.setPlaylistSupply(&scheduler_);
    engine_.setFailedItems(&failed_);
    engine_.setWriteDispatcher(&playlistPosts_);
}

void PlayerContext::dueNotPlayed(std::string_view record, Moment due, std::string_view reason) {
    // The observer is loaded once into a local, so a change to null between the test and the call
    // cannot matter.
    if (PlayObserver* o = engine_.playObserver())
        o->itemDueNotPlayed(makeItemEntry(kCategoryAnnouncement, record, due), reason);
}

void PlayerContext::setSchedulerDriver(SchedulerDriver* driver) {
    // The engine's supply is switched together with driver_, otherwise wakes and dry-playlist
    // waits would go to different drivers.
    driver_ = driver ? driver : &scheduler_;
    engine_.setPlaylistSupply(driver_);
}

// The scheduler thread goes first (its member is the last); then nothing posts any more.
PlayerContext::~PlayerContext() = default;

void PlayerContext::observePlaylist(std::function<void()> onChange) {
    playlist_.setObserver(&playlistPosts_, std::move(onChange));
}

} // namespace kav
