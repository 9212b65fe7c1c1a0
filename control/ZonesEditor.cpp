/*
 * Holds the edits of the zones page in memory until write stores them. The constructor loads every
 * pair, and the setters change only the pair on show. showPair marks a pair as shown, which
 * decides what check matches anew and what write saves. check belongs before write, because it
 * moves the chosen devices to their places in the current device list.
 */
#include "control/ZonesEditor.h"

#include "audio/output/OutputDevices.h"
#include "control/ControllerView.h"
#include "core/SettingKeys.h"

#include <algorithm>

namespace kav {
namespace {

std::vector<std::string> listDevices(platform::PcmDeviceBackend& backend) {
    std::vector<std::string> names;
    const int n = outputDeviceCount(backend);
    for (int k = 0; k < n; ++k) names.push_back(outputDeviceName(backend, k));
    return names;
}

// musicvolume / annvolume index of a row of a pair.
int zoneIndex(int pair, int row) {
    // Rows 0 and 1 are the left zone, 2 and 3 the right: pair 1, row 2 gives 2 * 1 + 1 = 3.
    return 2 * pair + row / 2;
}
bool isMusicRow(int row) {
    return row % 2 == 0;
}

} // namespace

// Pairs not yet shown are loaded too, since repeatedDevice compares them as well. The preferred
// device is kept as its backend index plus one, the form of the stored numbers.
ZonesEditor::ZonesEditor(std::string settingsFile, platform::PcmDeviceBackend& backend)
    : settings_(std::move(settingsFile)), backend_(backend), devices_(listDevices(backend)),
      preferred_(preferredOutputDevice(backend) + 1) {
    const int count = std::clamp(int(readKey(settings_, setting::zoneCount)), 1, 16);
    // Zones go in pairs, so an odd count shows as the next even one: 5 and 6 both give index 2.
    countIndex_ = (count - 1) / 2;
    // A copy of the key takes the preferred device as its fallback, for pairs with nothing stored.
    IntKey deviceKey = setting::soundDevice;
    deviceKey.fallback = preferred_;
    for (int p = 0; p < kPairs; ++p) {
        Pair& pair = pairs_[size_t(p)];
        // A pair's device is stored under its even zone number: 2, 4, 6 and so on.
        const int stored = readKey(settings_, deviceKey, 2 * (p + 1));
        // The raw number is kept beside the shown one, so effectiveDevice can still use it when
        // the list no longer holds that device.
        storedDevices_[size_t(p)] = stored;
        // A device beyond the list (a card gone since it was chosen) shows as none.
        pair.device = stored >= 0 && stored < int(devices_.size()) ? stored : -1;
        for (int r = 0; r < kRows; ++r) {
            const Db v = isMusicRow(r) ? readKey(settings_, setting::musicVolume, zoneIndex(p, r))
                                       : readKey(settings_, setting::annVolume, zoneIndex(p, r));
            // Silence stands for a row switched off; write turns off back into silence.
            pair.rows[size_t(r)] = v <= kDbSilence ? Level{false, 0} : Level{true, v};
        }
    }
    showPair(std::clamp(int(readKey(settings_, setting::curZoneSelected)), 0, kPairs - 1));
}

std::vector<std::string> ZonesEditor::countChoices() {
    std::vector<std::string> out;
    for (int p = 0; p < kPairs; ++p)
        out.push_back(std::to_string(2 * p + 1) + "-" + std::to_string(2 * p + 2) + " Mono Zones");
    return out;
}

std::array<std::string, ZonesEditor::kRows> ZonesEditor::rowLabels(int pair) {
    const std::string left = std::to_string(2 * pair + 1);
    const std::string right = std::to_string(2 * pair + 2);
    return {left + "L Music", left + "L Voice", right + "R Music", right + "R Voice"};
}

void ZonesEditor::setCountIndex(int index) {
    countIndex_ = std::clamp(index, 0, kPairs - 1);
    // A smaller count may leave the shown pair out of use; the first pair then takes its place.
    if (shown_ >= pairsInUse()) showPair(0);
}

void ZonesEditor::showPair(int pair) {
    shown_ = std::clamp(pair, 0, kPairs - 1);
    // The mark is not taken back when another pair is shown, so write saves each pair visited, not
    // just the last.
    pairs_[size_t(shown_)].shown = true;
}

void ZonesEditor::setDevice(int listIndex) {
    // -1 means no device chosen; other values outside the list are ignored and the pair keeps its
    // device.
    if (listIndex >= -1 && listIndex < int(devices_.size()))
        pairs_[size_t(shown_)].device = listIndex;
}

void ZonesEditor::setLevel(int row, Level level) {
    if (row < 0 || row >= kRows) return;
    if (!level.on) level.volume = 0;
    pairs_[size_t(shown_)].rows[size_t(row)] = level;
}

int ZonesEditor::storedDevice(int listIndex) const {
    // List index and stored number are the same from 1 on: with four entries, 1 to 3 are kept,
    // while 0 or an index beyond the list gives the preferred device.
    const int devices = int(devices_.size()) - 1;
    return listIndex >= 1 && listIndex <= devices ? listIndex : preferred_;
}

int ZonesEditor::effectiveDevice(int p) const {
    const Pair& pair = pairs_[size_t(p)];
    // A pair not shown, or shown without a chosen device, counts with the stored number, which
    // write leaves in place.
    const int stored =
        pair.shown && pair.device >= 0 ? storedDevice(pair.device) : storedDevices_[size_t(p)];
    // 0 stands for the preferred device, so a pair on 0 and a pair on that device by number count
    // as repeated.
    return stored == 0 ? preferred_ : stored;
}

std::optional<int> ZonesEditor::repeatedDevice() const {
    // Each pair is compared with those before it, and pairs beyond the chosen count are left out.
    for (int p = 1; p < pairsInUse(); ++p) {
        for (int q = 0; q < p; ++q) {
            if (effectiveDevice(q) == effectiveDevice(p)) return effectiveDevice(p);
        }
    }
    return std::nullopt;
}

int ZonesEditor::firstPairDevice() const {
    // From the stored number, counted from 1, to a 0-based index: 3 gives 2.
    return effectiveDevice(0) - 1;
}

bool ZonesEditor::check(ControllerView& view) {
    // The list may have changed since the page opened (a card unplugged or added): each
    // chosen device goes by its name to its index now.
    const std::vector<std::string> now = listDevices(backend_);
    if (now != devices_) {
        std::string gone;
        int gonePair = -1;
        for (int p = 0; p < kPairs; ++p) {
            Pair& pair = pairs_[size_t(p)];
            // Pairs not shown are not written and those without a device have no name to look up,
            // so both are passed over.
            if (!pair.shown || pair.device < 0) continue;
            const auto it = std::find(now.begin(), now.end(), devices_[size_t(pair.device)]);
            if (it == now.end()) {
                // Only the first missing device is named, but the loop goes on so that the
                // remaining pairs get their new indexes too.
                if (gonePair < 0) {
                    gone = devices_[size_t(pair.device)];
                    gonePair = p;
                }
                pair.device = -1;
            } else {
                pair.device = int(it - now.begin());
            }
        }
        // Replaced only after the loop, which looks up the names in the old list.
        devices_ = now;
        preferred_ = preferredOutputDevice(backend_) + 1;
        if (gonePair >= 0) {
            Question q;
            q.text = "The sound device \"" + gone + "\" chosen for zones " +
                     std::to_string(2 * gonePair + 1) + "-" + std::to_string(2 * gonePair + 2) +
                     " is no longer connected. Please choose another device for these zones.";
            q.icon = Question::Icon::warning;
            view.ask(q);
            return false;
        }
    }

    if (const std::optional<int> d = repeatedDevice()) {
        // A stored number can lie beyond the list; the number itself then stands in for the name.
        const std::string name =
            *d >= 0 && *d < int(devices_.size()) ? devices_[size_t(*d)] : std::to_string(*d);
        Question q;
        q.text = "You have selected a single sound device for use in multiple zones. If you have "
                 "this device connected to only one set of speakers, you may compromise the "
                 "quality of audio playback.\r\n\r\nTo correct this issue and ensure there is "
                 "only one device set per zone, click \"Cancel\", otherwise click \"OK\" to "
                 "proceed.\r\n\r\nThe first identified problem sound device is \"" +
                 name + "\".";
        q.buttons = Question::Buttons::okCancel;
        q.icon = Question::Icon::warning;
        q.defaultAnswer = Question::Answer::cancel;
        if (view.ask(q) != Question::Answer::ok) return false;
    }
    return true;
}

void ZonesEditor::write() {
    // The count is written as an even number: index 2 gives 6, so a stored 5 becomes 6.
    writeKey(settings_, setting::zoneCount, int32_t(countIndex_ * 2 + 2));
    for (int p = 0; p < kPairs; ++p) {
        const Pair& pair = pairs_[size_t(p)];
        if (!pair.shown) continue;
        // With no device chosen the key is skipped, and the number stored before stays.
        if (pair.device >= 0)
            writeKey(settings_, setting::soundDevice, 2 * (p + 1),
                     int32_t(storedDevice(pair.device)));
        for (int r = 0; r < kRows; ++r) {
            const Level& l = pair.rows[size_t(r)];
            const Db v = l.on ? l.volume : kDbSilence;
            writeKey(settings_, isMusicRow(r) ? setting::musicVolume : setting::annVolume,
                     zoneIndex(p, r), v);
        }
    }
    // Both keys get the pair on show; the constructor reads curZoneSelected to open on it again.
    writeKey(settings_, setting::prevZoneSelected, int32_t(shown_));
    writeKey(settings_, setting::curZoneSelected, int32_t(shown_));
}

} // namespace kav
