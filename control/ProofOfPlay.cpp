#include "control/ProofOfPlay.h"

#include <algorithm>

namespace kav {
namespace {

std::string kindOf(const PlaylistEntry& e) {
    if (e.isTemporary()) return "remote";
    return e.category() == kCategoryMusic ? "music" : "announcement";
}

} // namespace

ProofOfPlay::ProofOfPlay(const Clock& clock, Hooks hooks)
    : clock_(clock), hooks_(std::move(hooks)) {}

void ProofOfPlay::note(Event e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
}

void ProofOfPlay::itemQueued(int device, const AudioSource* stream, const PlaylistEntry& entry,
                             Moment at) {
    note({Event::Type::queued, device, stream, entry, at, 0, false, {}});
}

void ProofOfPlay::itemFailed(const PlaylistEntry& entry, std::string_view reason, Moment at) {
    note({Event::Type::failed, 0, nullptr, entry, at, 0, false, std::string(reason)});
}

void ProofOfPlay::itemDueNotPlayed(const PlaylistEntry& entry, std::string_view reason) {
    note({Event::Type::notPlayed, 0, nullptr, entry, entry.playAt, 0, false, std::string(reason)});
}

void ProofOfPlay::itemBegan(int device, const AudioSource* stream, int64_t frame) {
    note({Event::Type::began, device, stream, {}, 0, frame, false, {}});
}

void ProofOfPlay::itemEnded(int device, const AudioSource* stream, int64_t frame, bool cut) {
    note({Event::Type::ended, device, stream, {}, 0, frame, cut, {}});
}

int64_t ProofOfPlay::momentOf(int device, int64_t frame) const {
    const std::optional<PlayedFrames> played = hooks_.frameClock(device);
    if (!played) return clock_.nowMs();
    return played->atMs + (frame - played->frames) * 1000 / kRate;
}

void ProofOfPlay::write(int device, const Item& item, int64_t playedMs, std::string_view end,
                        std::string_view reason, Moment day) {
    PlayRow row;
    row.item = item.entry.displayName();
    row.kind = kindOf(item.entry);
    row.pair = device + 1;
    row.device = hooks_.soundDevice(device);
    row.audibleMs = item.began ? item.audibleMs : 0;
    row.scheduled = item.entry.playAt;
    row.playedMs = std::max<int64_t>(playedMs, 0);
    row.end = end;
    row.reason = reason;
    appendPlayRow(hooks_.logsFolder(), day, row);
}

void ProofOfPlay::apply(const Event& e) {
    const Key key{e.device, e.stream};
    switch (e.type) {
    case Event::Type::queued:
        items_[key] = Item{e.entry};
        break;
    case Event::Type::failed:
        for (int d = 0; d < hooks_.pairs(); ++d)
            write(d, Item{e.entry}, 0, "failed", e.reason, e.at);
        break;
    case Event::Type::notPlayed:
        if (!missed_.insert({std::string(e.entry.pathText()), e.at}).second) break;
        if (missed_.size() > 4096) missed_.erase(missed_.begin());
        for (int d = 0; d < hooks_.pairs(); ++d)
            write(d, Item{e.entry}, 0, "not played", e.reason, e.at);
        break;
    case Event::Type::began:
        if (auto it = items_.find(key); it != items_.end()) {
            it->second.began = true;
            it->second.frame = e.frame;
            it->second.audibleMs = momentOf(e.device, e.frame);
        }
        break;
    case Event::Type::ended:
        if (auto it = items_.find(key); it != items_.end()) {
            const Item& item = it->second;
            if (item.began)
                write(e.device, item, (e.frame - item.frame) * 1000 / kRate,
                      e.cut ? "cut" : "complete", {}, item.audibleMs / 1000);
            items_.erase(it);
        }
        break;
    }
}

void ProofOfPlay::drain() {
    std::vector<Event> events;
    {
        std::lock_guard lock(mutex_);
        events.swap(events_);
    }
    for (const Event& e : events) apply(e);
}

void ProofOfPlay::endAll(std::string_view end, int device, std::string_view reason) {
    drain();
    const int64_t now = clock_.nowMs();
    for (auto it = items_.begin(); it != items_.end();) {
        if (device >= 0 && it->first.first != device) {
            ++it;
            continue;
        }
        Item item = it->second;
        // Read ahead but not heard yet: it never became audible.
        if (item.began && item.audibleMs > now) item.began = false;
        write(it->first.first, item, item.began ? now - item.audibleMs : 0, end, reason,
              (item.began ? item.audibleMs : now) / 1000);
        it = items_.erase(it);
    }
}

} // namespace kav
