/*
 * Turns ALSA's device hints into numbered playback and capture devices, and builds streams and
 * mixers for them. Everything rests on one filtered list, read anew by each call, with a flag
 * choosing the direction. An index is a position in that list, so it means the same device only
 * while the hints stay unchanged between calls. Opening goes from index to PCM name, and for a
 * mixer on to the card named in it.
 */
#include "platform/alsa/AlsaPcmDeviceBackend.h"

#include "platform/QueuedCaptureDevice.h"
#include "platform/QueuedPcmDevice.h"
#include "platform/alsa/AlsaCaptureStream.h"
#include "platform/alsa/AlsaMixer.h"
#include "platform/alsa/AlsaPcmStream.h"
#include "platform/alsa/AlsaPoll.h"

#include <alsa/asoundlib.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace kav::platform {
namespace {

// Hint prefixes that only repeat a card under another routing or raw access.
bool isVariant(std::string_view name) {
    // Compared as beginnings, so "surround" also covers "surround51:CARD=PCH,DEV=0", whose part
    // before the colon is "surround51".
    static constexpr std::array<std::string_view, 14> kVariants = {
        "hw",    "plughw", "front",  "rear",      "center_lfe", "side",  "iec958",
        "spdif", "dmix",   "dsnoop", "usbstream", "surround",   "upmix", "vdownmix"};
    // "default" is left out of the list because index -1 already stands for it.
    if (name == "null" || name == "default") return true;
    const std::string_view prefix = name.substr(0, name.find(':'));
    for (std::string_view v : kVariants) {
        if (prefix.substr(0, v.size()) == v) return true;
    }
    return false;
}

std::string hintText(void* hint, const char* id) {
    // ALSA allocates the text with malloc and leaves it to the caller, hence the copy and the
    // free; null means the hint has no such entry.
    char* s = snd_device_name_get_hint(hint, id);
    if (!s) return {};
    std::string text = s;
    std::free(s);
    return text;
}

} // namespace

std::vector<AlsaDeviceHint> alsaDeviceHints(bool capture) {
    alsaQuietErrors();
    std::vector<AlsaDeviceHint> list;
    void** hints = nullptr;
    // Card -1 asks for the hints of all cards; the array that comes back ends with a null pointer.
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return list;
    for (void** h = hints; *h; ++h) {
        std::string name = hintText(*h, "NAME");
        const std::string io = hintText(*h, "IOID");
        if (name.empty() || isVariant(name)) continue;
        // A hint without IOID serves both directions, so it appears in the playback list and in
        // the capture list.
        if (!io.empty() && io != (capture ? "Input" : "Output")) continue;
        std::string desc = hintText(*h, "DESC");
        for (char& c : desc) {
            if (c == '\n') c = ',';
        }
        // Only the first comma gets a space: "USB Audio,Front\nMain" has become "USB
        // Audio,Front,Main" and ends as "USB Audio, Front,Main". The size check keeps a trailing
        // comma from being read past.
        if (const size_t comma = desc.find(',');
            comma != std::string::npos && comma + 1 < desc.size() && desc[comma + 1] != ' ')
            desc.insert(comma + 1, 1, ' ');
        // Must come before the name is moved from, since a hint without a description shows its
        // name.
        std::string shown = desc.empty() ? name : std::move(desc);
        list.push_back({std::move(name), std::move(shown)});
    }
    snd_device_name_free_hint(hints);
    return list;
}

std::string alsaDeviceName(bool capture, int index) {
    // Answered without reading the hints, so -1 works even when the list is empty; other negative
    // indexes give no name.
    if (index == -1) return "default";
    if (index < 0) return {};
    auto hints = alsaDeviceHints(capture);
    return size_t(index) < hints.size() ? hints[size_t(index)].name : std::string();
}

std::string alsaMixerCardOf(const std::string& pcmName) {
    const size_t at = pcmName.find("CARD=");
    if (at == std::string::npos) return "default";
    // For "sysdefault:CARD=PCH,DEV=0" the match is at 11 and the comma at 19, so 3 characters from
    // 16 give "hw:PCH". Without a comma the card runs to the end of the name.
    const size_t end = pcmName.find(',', at);
    return "hw:" + pcmName.substr(at + 5, end == std::string::npos ? end : end - at - 5);
}

bool alsaOutputAvailable() {
    alsaQuietErrors();
    // Starting from -1 asks for the first card, and -1 comes back when there is none. "default"
    // may still open then, for instance through a sound server, so it is tried next.
    int card = -1;
    if (snd_card_next(&card) >= 0 && card >= 0) return true;
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    snd_pcm_close(pcm);
    return true;
}

void alsaReloadConfiguration() {
    // Drops ALSA's cached global configuration; the next call that needs it loads the files again.
    snd_config_update_free_global();
}

namespace {

// The outer loop runs over the wanted names, so preference beats list position: with
// "sysdefault:CARD=PCH" at 0 and "pulse" at 1 the answer is 1. An empty list gives -1, which
// alsaDeviceName() takes as "default".
int preferredOf(const std::vector<AlsaDeviceHint>& hints) {
    // A sound server is where "default" goes when one runs; else the first card.
    for (std::string_view want : {"pipewire", "pulse", "sysdefault"}) {
        for (size_t i = 0; i < hints.size(); ++i) {
            if (std::string_view(hints[i].name).substr(0, want.size()) == want) return int(i);
        }
    }
    return hints.empty() ? -1 : 0;
}

std::string nameAt(const std::vector<AlsaDeviceHint>& hints, int index) {
    return index >= 0 && size_t(index) < hints.size() ? hints[size_t(index)].description
                                                      : std::string();
}

} // namespace

int AlsaPcmDeviceBackend::outputDeviceCount() {
    return int(alsaDeviceHints(false).size());
}

std::string AlsaPcmDeviceBackend::outputDeviceName(int index) {
    return nameAt(alsaDeviceHints(false), index);
}

int AlsaPcmDeviceBackend::preferredOutputDevice() {
    return preferredOf(alsaDeviceHints(false));
}

// Never null: an index without a device gives an empty name, and the failure shows when the stream
// is opened.
std::shared_ptr<PcmDevice> AlsaPcmDeviceBackend::makeOutputDevice(int index) {
    return std::make_shared<QueuedPcmDevice>(
        std::make_unique<AlsaPcmStream>(alsaDeviceName(false, index)));
}

// Null for an index without a device; checked here because alsaMixerCardOf() would turn the empty
// name into "default".
std::unique_ptr<Mixer> AlsaPcmDeviceBackend::openOutputMixer(int index) {
    const std::string name = alsaDeviceName(false, index);
    if (name.empty()) return nullptr;
    return AlsaMixer::open(alsaMixerCardOf(name));
}

int AlsaPcmDeviceBackend::inputDeviceCount() {
    return int(alsaDeviceHints(true).size());
}

std::string AlsaPcmDeviceBackend::inputDeviceName(int index) {
    return nameAt(alsaDeviceHints(true), index);
}

int AlsaPcmDeviceBackend::preferredInputDevice() {
    return preferredOf(alsaDeviceHints(true));
}

std::shared_ptr<CaptureDevice> AlsaPcmDeviceBackend::makeInputDevice(int index) {
    return std::make_shared<QueuedCaptureDevice>(
        std::make_unique<AlsaCaptureStream>(alsaDeviceName(true, index)));
}

std::unique_ptr<Mixer> AlsaPcmDeviceBackend::openInputMixer(int index) {
    const std::string name = alsaDeviceName(true, index);
    if (name.empty()) return nullptr;
    return AlsaMixer::open(alsaMixerCardOf(name));
}

} // namespace kav::platform
