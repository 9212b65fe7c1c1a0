#pragma once
// Who hears of each item's life at each output device, for the play history: the engine
// tells what a step gave a device and what could not be played; the device mixes tell
// the frame at which an item began and ended at a device. Frames count from where the
// device's output started to read, so the output's frame clock turns them into moments.
// Called on the output threads with the mix or the device's lock held: an observer only
// notes the event and returns.
#include "audio/AudioSource.h"
#include "playback/PlaylistEntry.h"

#include <cstdint>
#include <string_view>

namespace kav {

class PlayObserver {
public:
    virtual ~PlayObserver() = default;
    // A step gave `device` the stream of `entry` (`cut`: an exact-time cut); `at` is the
    // step's moment.
    virtual void itemQueued(int device, const AudioSource* stream, const PlaylistEntry& entry,
                            Moment at) = 0;
    // The entry's record or audio is missing or unplayable: nothing was queued for it.
    virtual void itemFailed(const PlaylistEntry& entry, std::string_view reason, Moment at) = 0;
    virtual void itemBegan(int device, const AudioSource* stream, int64_t frame) = 0;
    // `cut`: ended by an exact-time cut before its end.
    virtual void itemEnded(int device, const AudioSource* stream, int64_t frame, bool cut) = 0;
    // The entry's exact time came but it was not played (`reason`: "not valid"). Any thread.
    virtual void itemDueNotPlayed(const PlaylistEntry& entry, std::string_view reason) {
        (void)entry;
        (void)reason;
    }
};

} // namespace kav
