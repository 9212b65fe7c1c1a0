#pragma once
// Proof of play: turns what the engine and the device mixes tell of each item (PlayObserver)
// into rows of the play history, one per item and zone pair, with the moment the item
// became audible there taken from that output's frame clock. The events are noted on the
// output threads and turned into rows on the controller's thread (drain()), which is also
// where the outputs are stopped and the items still playing end as "skipped", "cut",
// "stopped" or "failed".
#include "audio/OutputClock.h"
#include "core/Clock.h"
#include "playback/PlayHistory.h"
#include "playback/PlayObserver.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kav {

class ProofOfPlay final : public PlayObserver {
public:
    struct Hooks {
        // The frame clock of a device's output, if it plays.
        std::function<std::optional<PlayedFrames>(int device)> frameClock;
        std::function<int32_t(int device)> soundDevice; // device index + 1
        std::function<int()> pairs;                     // zone pairs in use
        std::function<std::string()> logsFolder;
    };
    static constexpr int32_t kRate = 44100;

    ProofOfPlay(const Clock& clock, Hooks hooks);

    void itemQueued(int device, const AudioSource* stream, const PlaylistEntry& entry,
                    Moment at) override;
    void itemFailed(const PlaylistEntry& entry, std::string_view reason, Moment at) override;
    void itemBegan(int device, const AudioSource* stream, int64_t frame) override;
    void itemEnded(int device, const AudioSource* stream, int64_t frame, bool cut) override;
    void itemDueNotPlayed(const PlaylistEntry& entry, std::string_view reason) override;

    // Controller's thread: the events so far become rows.
    void drain();
    // Controller's thread: every item of `device` (-1: of every device) ends now, as `end`.
    // One that was queued but not heard yet is written without an audible moment.
    void endAll(std::string_view end, int device = -1, std::string_view reason = {});

private:
    struct Event {
        enum class Type { queued, failed, began, ended, notPlayed } type;
        int device = 0;
        const AudioSource* stream = nullptr;
        PlaylistEntry entry;
        Moment at = 0;
        int64_t frame = 0;
        bool cut = false;
        std::string reason;
    };
    struct Item {
        PlaylistEntry entry;
        bool began = false;
        int64_t frame = 0;
        int64_t audibleMs = 0;
    };
    using Key = std::pair<int, const AudioSource*>;

    void note(Event e);
    void apply(const Event& e);
    int64_t momentOf(int device, int64_t frame) const;
    void write(int device, const Item& item, int64_t playedMs, std::string_view end,
               std::string_view reason, Moment day);

    const Clock& clock_;
    Hooks hooks_;
    std::mutex mutex_; // guards events_
    std::vector<Event> events_;
    std::map<Key, Item> items_; // the controller's thread only
    // The misses written already (a pass may look at a window again): record and moment.
    std::set<std::pair<std::string, Moment>> missed_;
};

} // namespace kav
