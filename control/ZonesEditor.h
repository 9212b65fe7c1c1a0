#pragma once
// The Zones page of Options: the number of zones, the sound device of each zone pair and
// the music and announcement ("voice") volume of each zone. The page edits a copy; OK
// checks it (a device used by two pairs is asked about, a device that has gone since the
// page opened must be chosen again) and writes the pairs the user looked at.
#include "core/Db.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class ControllerView;
namespace platform {
class PcmDeviceBackend;
}

class ZonesEditor {
public:
    static constexpr int kPairs = 8;
    // Rows of a pair: left music, left voice, right music, right voice.
    static constexpr int kRows = 4;

    struct Level {
        bool on = true; // the row's check box; off stores silence
        Db volume = 0;  // the slider (0 while off)
    };
    struct Pair {
        int device = -1; // index in devices(); -1: none chosen
        std::array<Level, kRows> rows{};
        bool shown = false; // written on OK only when the user looked at it
    };

    ZonesEditor(std::string settingsFile, platform::PcmDeviceBackend& backend);

    // "[Default Sound Out]" and the back end's devices, as listed when the page opened.
    const std::vector<std::string>& devices() const { return devices_; }
    // "1-2 Mono Zones" .. "15-16 Mono Zones".
    static std::vector<std::string> countChoices();
    // "%dL Music", "%dL Voice", "%dR Music", "%dR Voice".
    static std::array<std::string, kRows> rowLabels(int pair);

    int countIndex() const { return countIndex_; }
    // A pair beyond the new count is not shown any more: the first one is.
    void setCountIndex(int index);
    int pairsInUse() const { return countIndex_ + 1; }

    int shownPair() const { return shown_; }
    void showPair(int pair);
    const Pair& pair(int index) const { return pairs_[size_t(index)]; }
    void setDevice(int listIndex);
    void setLevel(int row, Level level);

    // The 0-based platform device of zone pair 1 as edited (-1 the default device): the
    // card whose mixer lines carry the microphone and the external music.
    int firstPairDevice() const;

    // Before OK writes anything: false keeps the page open (a repeated device the user
    // cancelled, or a device that is no longer there, whose pair then shows no device).
    bool check(ControllerView& view);
    // Writes the pairs shown, the count and the pair selected.
    void write();
    bool apply(ControllerView& view) {
        if (!check(view)) return false;
        write();
        return true;
    }

private:
    // What a list index is stored as: itself for a device, preferred + 1 for the default.
    int storedDevice(int listIndex) const;
    // The stored device of a pair after OK, with 0 as the preferred device + 1.
    int effectiveDevice(int pair) const;
    // The first device that a pair in use shares with an earlier one.
    std::optional<int> repeatedDevice() const;

    std::string settings_;
    platform::PcmDeviceBackend& backend_;
    std::vector<std::string> devices_;
    std::array<Pair, kPairs> pairs_{};
    std::array<int, kPairs> storedDevices_{};
    int preferred_ = 0;
    int countIndex_ = 0;
    int shown_ = 0;
};

} // namespace kav
