#pragma once
// The playlist as the scheduler and auto-delete see it.
#include "playback/Playlist.h"
#include "schedule/PlaylistView.h"

namespace kav {

class PlaylistViewAdapter final : public PlaylistView {
public:
    explicit PlaylistViewAdapter(Playlist& playlist) : playlist_(playlist) {}

    int count() const override { return playlist_.count(); }
    int64_t totalQueuedMs() const override { return playlist_.totalQueuedMs(); }
    // A file entry of the entry's category; its duration comes from the record.
    bool append(const ScheduledEntry& entry) override {
        return playlist_.appendEntry(
            makeItemEntry(entry.category == ScheduledEntry::Category::music ? kCategoryMusic
                                                                      : kCategoryAnnouncement,
                          entry.recordPath, entry.playAt));
    }
    void removeAllByPath(std::string_view recordPath) override {
        playlist_.removeAllByPath(recordPath);
    }

private:
    Playlist& playlist_;
};

} // namespace kav
