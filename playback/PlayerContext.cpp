#include "playback/PlayerContext.h"

namespace kav {

PlayerContext::PlayerContext(PlayerFolders folders, const Clock& clock, Dispatcher& dispatcher)
    : folders_(std::move(folders)), clock_(clock), dispatcher_(dispatcher),
      playlistPosts_(dispatcher), logs_(folders_.logsFolder, clock),
      engine_(playlist_, status_, logs_, folders_.settingsFile), playlistView_(playlist_),
      playerView_(engine_),
      scheduleContext_{folders_.settingsFile, folders_.announcementsFolder,
                       folders_.musicFolder, clock_, playlistView_, nullptr},
      scheduler_(scheduleContext_, playerView_) {}

// The scheduler thread goes first (its member is the last); then nothing posts any more.
PlayerContext::~PlayerContext() = default;

void PlayerContext::observePlaylist(std::function<void()> onChange) {
    playlist_.setObserver(&playlistPosts_, std::move(onChange));
}

} // namespace kav
