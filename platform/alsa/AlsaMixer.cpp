/*
 * Lists one card's mixer elements as numbered lines and sets their volumes and switches from
 * 16-bit levels. A line number is a position in a list built again on each call, so counting,
 * naming and setting share the same filters to agree on it. Recording has two numberings: the
 * items of a capture source selector win over elements with a capture switch. Element pointers
 * belong to the open mixer handle and are not kept between calls.
 */
#include "platform/alsa/AlsaMixer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace kav::platform {
namespace {

// Maps 0..65535 onto min..max, rounding to the nearest step. With min 0, max 87 and level 32768:
// (87 * 32768 + 32767) / 65535 = 44. The product is 64-bit because long may have only 32 bits.
long scaled(uint16_t level, long min, long max) {
    return min + long((int64_t(max - min) * level + 32767) / 65535);
}

// Elements may share a name and differ by index, so a nonzero index is appended: "Mic" at index 1
// becomes "Mic 1". selectRecordLine relies on this to tell them apart.
std::string elemName(snd_mixer_elem_t* e) {
    std::string name = snd_mixer_selem_get_name(e);
    if (unsigned idx = snd_mixer_selem_get_index(e); idx > 0) {
        name += ' ';
        name += std::to_string(idx);
    }
    return name;
}

} // namespace

std::unique_ptr<AlsaMixer> AlsaMixer::open(const std::string& card) {
    snd_mixer_t* m = nullptr;
    if (snd_mixer_open(&m, 0) < 0) return nullptr;
    // The element class must be registered before the load, which creates the elements. A failure
    // in the chain closes the handle here, since no AlsaMixer owns it yet.
    if (snd_mixer_attach(m, card.c_str()) < 0 ||
        snd_mixer_selem_register(m, nullptr, nullptr) < 0 || snd_mixer_load(m) < 0) {
        snd_mixer_close(m);
        return nullptr;
    }
    return std::make_unique<AlsaMixer>(m);
}

AlsaMixer::~AlsaMixer() {
    snd_mixer_close(mixer_);
}

std::vector<snd_mixer_elem_t*> AlsaMixer::playbackLines() {
    std::vector<snd_mixer_elem_t*> lines;
    for (auto* e = snd_mixer_first_elem(mixer_); e && lines.size() < 127;
         e = snd_mixer_elem_next(e)) {
        if (!snd_mixer_selem_is_active(e)) continue;
        if (!snd_mixer_selem_has_playback_volume(e) && !snd_mixer_selem_has_playback_switch(e))
            continue;
        if (std::strcmp(snd_mixer_selem_get_name(e), "Master") == 0) continue;
        lines.push_back(e);
    }
    return lines;
}

snd_mixer_elem_t* AlsaMixer::captureSelector() {
    for (auto* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e)) {
        if (snd_mixer_selem_is_active(e) && snd_mixer_selem_is_enum_capture(e)) return e;
    }
    return nullptr;
}

std::vector<snd_mixer_elem_t*> AlsaMixer::captureLines() {
    std::vector<snd_mixer_elem_t*> lines;
    for (auto* e = snd_mixer_first_elem(mixer_); e && lines.size() < 127;
         e = snd_mixer_elem_next(e)) {
        if (!snd_mixer_selem_is_active(e) || !snd_mixer_selem_has_capture_switch(e)) continue;
        if (std::strcmp(snd_mixer_selem_get_name(e), "Capture") == 0) continue;
        lines.push_back(e);
    }
    return lines;
}

// The id starts zeroed, so this finds the element with index 0; null when the card has none of
// that name.
snd_mixer_elem_t* AlsaMixer::find(const char* name) {
    snd_mixer_selem_id_t* id;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, name);
    return snd_mixer_find_selem(mixer_, id);
}

// Succeeds when either the volume or the switch could be set. The switch is turned on even at
// level 0, and an element with only a switch ignores the level.
bool AlsaMixer::setPlayback(snd_mixer_elem_t* e, uint16_t level) {
    bool ok = false;
    if (snd_mixer_selem_has_playback_volume(e)) {
        long min = 0, max = 0;
        snd_mixer_selem_get_playback_volume_range(e, &min, &max);
        ok = snd_mixer_selem_set_playback_volume_all(e, scaled(level, min, max)) >= 0;
    }
    // The switch call stands left of the "or" so that it runs even after the volume succeeded.
    if (snd_mixer_selem_has_playback_switch(e))
        ok = snd_mixer_selem_set_playback_switch_all(e, 1) >= 0 || ok;
    return ok;
}

int AlsaMixer::outputLineCount() {
    return int(playbackLines().size());
}

std::string AlsaMixer::outputLineName(int line) {
    auto lines = playbackLines();
    return line >= 0 && size_t(line) < lines.size() ? elemName(lines[size_t(line)]) : std::string();
}

bool AlsaMixer::setOutputLine(int line, uint16_t level) {
    auto lines = playbackLines();
    if (line < 0 || size_t(line) >= lines.size()) return false;
    return setPlayback(lines[size_t(line)], level);
}

bool AlsaMixer::setMasterLevel(uint16_t level) {
    snd_mixer_elem_t* e = find("Master");
    return e && setPlayback(e, level);
}

bool AlsaMixer::setWaveLevel(uint16_t level) {
    snd_mixer_elem_t* e = find("PCM");
    return e && setPlayback(e, level);
}

int AlsaMixer::recordLineCount() {
    if (snd_mixer_elem_t* sel = captureSelector()) {
        const int n = snd_mixer_selem_get_enum_items(sel);
        return n < 0 ? 0 : std::min(n, 127);
    }
    return int(captureLines().size());
}

std::string AlsaMixer::recordLineName(int line) {
    if (line < 0) return {};
    if (snd_mixer_elem_t* sel = captureSelector()) {
        // ALSA gets one byte less than the zeroed array holds, so the name stays terminated.
        char name[128] = {};
        if (snd_mixer_selem_get_enum_item_name(sel, unsigned(line), sizeof name - 1, name) < 0)
            return {};
        return name;
    }
    auto lines = captureLines();
    return size_t(line) < lines.size() ? elemName(lines[size_t(line)]) : std::string();
}

bool AlsaMixer::selectRecordLine(int line, uint16_t level) {
    if (line < 0 || line >= recordLineCount()) return false;
    // The name links the two numberings: with a selector, the line number counts its items, not
    // the elements looped over below.
    const std::string chosen = recordLineName(line);
    // The record destination: its volume and switch.
    if (snd_mixer_elem_t* dest = find("Capture")) {
        if (snd_mixer_selem_has_capture_volume(dest)) {
            long min = 0, max = 0;
            snd_mixer_selem_get_capture_volume_range(dest, &min, &max);
            snd_mixer_selem_set_capture_volume_all(dest, scaled(level, min, max));
        }
        if (snd_mixer_selem_has_capture_switch(dest))
            snd_mixer_selem_set_capture_switch_all(dest, 1);
    }
    if (snd_mixer_elem_t* sel = captureSelector()) {
        // A selector can hold a separate choice for each channel, so left and right both get the
        // item.
        snd_mixer_selem_set_enum_item(sel, SND_MIXER_SCHN_FRONT_LEFT, unsigned(line));
        snd_mixer_selem_set_enum_item(sel, SND_MIXER_SCHN_FRONT_RIGHT, unsigned(line));
    }
    // Every source line: the chosen one up and on, the others down and off.
    for (snd_mixer_elem_t* e : captureLines()) {
        // Choosing selector item "Line" also turns on the element "Line". If no element bears the
        // chosen name, they all go down and off.
        const bool on = elemName(e) == chosen;
        if (snd_mixer_selem_has_capture_volume(e)) {
            long min = 0, max = 0;
            snd_mixer_selem_get_capture_volume_range(e, &min, &max);
            snd_mixer_selem_set_capture_volume_all(e, on ? scaled(level, min, max) : min);
        }
        snd_mixer_selem_set_capture_switch_all(e, on ? 1 : 0);
    }
    return true;
}

} // namespace kav::platform
