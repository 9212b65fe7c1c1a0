#pragma once
// Text to speech on the espeak-ng library: its voices, and rendering a text as 16-bit mono
// samples at the library's rate. The library keeps one state for the whole process, so
// every call takes one lock and the library is set up again only when another data folder
// is asked for.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {

struct SpeechVoice {
    std::string name;       // "English (Great Britain)"
    std::string identifier; // "gmw/en"
};

class EspeakSpeech {
public:
    enum class Result { done, stopped, noEngine, failed };

    // The voices of the data folder ("" for the library's own), the library's default
    // English voice first; empty when the library cannot start there.
    static std::vector<SpeechVoice> voices(std::string_view dataFolder = {});

    // Receives the samples made so far and the position of the word being spoken (0 ..
    // text size); false stops the rendering.
    using Sink = std::function<bool(std::span<const int16_t> samples, size_t textPosition)>;
    // Renders UTF-8 text with the voice (identifier); `sampleRate` is set before the first
    // samples reach the sink.
    static Result speak(std::string_view text, std::string_view voiceIdentifier,
                        std::string_view dataFolder, int& sampleRate, const Sink& sink);
};

} // namespace kav::platform
