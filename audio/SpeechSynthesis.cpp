/*
 * Renders text to a WAV file by passing the speech library's blocks through a callback into a
 * sink. The sink is built when the first block arrives, takes each block as internal samples, and
 * is destroyed before the outcome is reported, which completes the file. The voice list is loaded
 * on first use and kept; lock_ guards that loading and the engine page.
 */
#include "audio/SpeechSynthesis.h"

#include "audio/SampleConvert.h"
#include "audio/WavFileWriter.h"
#include "audio/resample/ResamplingSink.h"
#include "platform/EspeakSpeech.h"

#include <filesystem>
#include <optional>

namespace kav {

SpeechSynthesis::SpeechSynthesis(std::string dataFolder, std::string enginePage)
    : dataFolder_(std::move(dataFolder)), enginePage_(std::move(enginePage)) {}

const std::vector<SpeechSynthesis::Voice>& SpeechSynthesis::voices() {
    std::lock_guard g(lock_);
    if (!voices_) {
        voices_.emplace();
        for (const platform::SpeechVoice& v : platform::EspeakSpeech::voices(dataFolder_))
            voices_->push_back({v.name, v.identifier});
    }
    // The reference is used after the lock is released. That holds because the list, once filled,
    // is not changed again; reloading it would break callers.
    return *voices_;
}

int SpeechSynthesis::voiceCount() {
    return int(voices().size());
}

std::string SpeechSynthesis::voiceName(int index) {
    const auto& all = voices();
    return index >= 0 && index < int(all.size()) ? all[size_t(index)].name : std::string();
}

std::string SpeechSynthesis::noEngineMessage() const {
    // lock_ is not recursive, so this must not be called while it is held; synthesize() calls it
    // after voices() has let go.
    std::lock_guard g(lock_);
    return std::string(kNoEngineText) + enginePage_;
}

void SpeechSynthesis::setEnginePage(std::string page) {
    std::lock_guard g(lock_);
    enginePage_ = std::move(page);
}

SpeechSynthesis::Result SpeechSynthesis::synthesize(std::string_view text, std::string_view path,
                                                    int index, JobProgress& progress) {
    progress.setHeading("Synthesizing Voice");
    progress.setStep("Please wait");
    progress.setFraction(0);
    const auto& all = voices();
    if (all.empty()) {
        progress.reportError(noEngineMessage());
        return failed;
    }
    const Voice& voice = all[size_t(index >= 0 && index < int(all.size()) ? index : 0)];
    std::error_code ec;
    std::optional<SinkRef> sink;
    std::vector<Sample> samples;
    int rate = 0;
    const auto result = platform::EspeakSpeech::speak(
        text, voice.identifier, dataFolder_, rate,
        [&](std::span<const int16_t> pcm, size_t position) {
            // The sink waits for the first block because it needs the voice's rate, which is still
            // 0 before speak() runs.
            if (!sink) {
                // The writer goes behind a converter when the voice speaks at another rate.
                sink.emplace(
                    convertSinkRate(SinkRef::make<WavFileWriter>(path, kRate, 1, 0), rate));
            }
            samples.resize(pcm.size());
            pcm16ToSamples(pcm.data(), pcm.size(), samples.data());
            (*sink)->write(samples);
            // An empty text would divide by zero here.
            if (!text.empty()) progress.setFraction(double(position) / double(text.size()));
            return !progress.stopRequested();
        });
    // The status has to be read while the sink exists. If no block ever came there is no sink, and
    // the run counts as failed even when the engine reports done.
    const bool written = sink && (*sink)->status() == SourceStatus::ok;
    // Letting go of the sink here lets the writer put the final sizes in the header and close the
    // file before it is reported as done or removed below.
    sink.reset();
    if (result == platform::EspeakSpeech::Result::done && written) {
        progress.setFraction(1);
        return done;
    }
    // With the error code argument the removal does not throw, and a file that was never created
    // is no error.
    std::filesystem::remove(std::filesystem::path(path), ec);
    if (result == platform::EspeakSpeech::Result::noEngine) progress.reportError(noEngineMessage());
    return result == platform::EspeakSpeech::Result::stopped ? stopped : failed;
}

SpeechSynthesis& speechSynthesis() {
    static SpeechSynthesis synthesis;
    return synthesis;
}

} // namespace kav
