/*
 * Drives the process-wide espeak-ng engine under one lock: startOn() brings it up on the wanted
 * data folder, then voices() lists or speak() renders. Samples travel from the library through
 * onSynth() to the caller's sink, with a Rendering on speak()'s stack carrying the sink, word
 * position and stop flag. The sink runs while the lock is held, so it must not call back into this
 * class.
 */
#include "platform/EspeakSpeech.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace kav::platform {
namespace {

std::mutex gLock;
std::optional<std::string> gFolder; // the data folder the library runs on, when it runs
int gRate = 0;

// What a rendering in progress passes to the library's callback.
struct Rendering {
    const EspeakSpeech::Sink* sink;
    size_t textSize;
    size_t position = 0;
    bool stopped = false;
};

int onSynth(short* wav, int count, espeak_EVENT* events) {
    Rendering* r = nullptr;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        // The library hands back the pointer given to espeak_Synth in its events; without one
        // there is no sink to reach and the block is skipped.
        r = static_cast<Rendering*>(e->user_data);
        // text_position counts from 1.
        if (e->type == espeakEVENT_WORD && r && e->text_position > 0)
            r->position = std::min(size_t(e->text_position - 1), r->textSize);
    }
    if (!r && events) r = static_cast<Rendering*>(events->user_data);
    if (!r) return 0;
    if (wav && count > 0) {
        if (!(*r->sink)(std::span<const int16_t>(wav, size_t(count)), r->position)) {
            r->stopped = true;
            return 1;
        }
    } else if (!(*r->sink)({}, r->position)) {
        // Blocks without samples reach the sink too, so it can stop the rendering there as well.
        r->stopped = true;
        return 1;
    }
    return 0;
}

// Starts the library on the folder, under gLock; false when it cannot run there.
bool startOn(std::string_view folder) {
    // gFolder is set only after every step below has succeeded, so a failed start leaves it empty
    // and the next call tries again.
    if (gFolder && *gFolder == folder) return true;
    if (gFolder) espeak_ng_Terminate();
    gFolder.reset();
    const std::string path(folder);
    espeak_ng_InitializePath(path.empty() ? nullptr : path.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    if (espeak_ng_Initialize(&context) != ENS_OK) {
        espeak_ng_ClearErrorContext(&context);
        return false;
    }
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) {
        espeak_ng_Terminate();
        return false;
    }
    espeak_SetSynthCallback(onSynth);
    gRate = espeak_ng_GetSampleRate();
    gFolder = path;
    return true;
}

} // namespace

std::vector<SpeechVoice> EspeakSpeech::voices(std::string_view dataFolder) {
    std::lock_guard g(gLock);
    std::vector<SpeechVoice> out;
    if (!startOn(dataFolder)) return out;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (size_t i = 0; list && list[i]; ++i) {
        if (!list[i]->name || !list[i]->identifier) continue;
        out.push_back({list[i]->name, list[i]->identifier});
    }
    // The library's own default voice leads the list, so the first choice speaks English.
    auto en = std::find_if(out.begin(), out.end(),
                           [](const SpeechVoice& v) { return v.identifier == "gmw/en"; });
    // Rotating moves just this entry: a, b, en, c becomes en, a, b, c.
    if (en != out.end()) std::rotate(out.begin(), en, en + 1);
    return out;
}

EspeakSpeech::Result EspeakSpeech::speak(std::string_view text, std::string_view voiceIdentifier,
                                         std::string_view dataFolder, int& sampleRate,
                                         const Sink& sink) {
    std::lock_guard g(gLock);
    if (!startOn(dataFolder)) return Result::noEngine;
    const std::string voice(voiceIdentifier);
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) return Result::failed;
    sampleRate = gRate;
    Rendering r{&sink, text.size()};
    // A string_view need not end in a zero, and the size passed below counts that zero.
    const std::string copy(text);
    const espeak_ERROR e = espeak_Synth(copy.c_str(), copy.size() + 1, 0, POS_CHARACTER, 0,
                                        espeakCHARS_UTF8, nullptr, &r);
    // Tested before the library's code, so a stop asked for by the sink is not reported as done or
    // failed.
    if (r.stopped) return Result::stopped;
    return e == EE_OK ? Result::done : Result::failed;
}

} // namespace kav::platform
