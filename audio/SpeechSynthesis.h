#pragma once
// The "Synthesize Voice" job: a text rendered by a speech voice into a 22050 Hz 16-bit mono
// WAV file, the bar following the word being spoken, with cancel. The voice list is read
// once per object (the program keeps one for its run, so voices installed meanwhile show
// after a restart).
#include "core/JobProgress.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class SpeechSynthesis {
public:
    static constexpr int kRate = 22050;
    static constexpr std::string_view kNoEngineText =
        "No Speech Engine Installed.\r\n\r\nIn order to use the Speech Synthesizer you must "
        "install a speech engine. You can download the free Microsoft engine using the links "
        "on ";
    enum Result : int { done = 0, stopped = 1, failed = 2 };

    // Voices of the speech library's data folder ("" for its own); `enginePage` is the
    // address the no-engine message names.
    explicit SpeechSynthesis(std::string dataFolder = {}, std::string enginePage = {});

    int voiceCount();
    std::string voiceName(int index);

    // Renders `text` into `path` with voice `index` (out of range: the first). Stopped or
    // failed leaves no file at `path`; without any voice the no-engine message goes to the
    // progress as an error.
    Result synthesize(std::string_view text, std::string_view path, int index,
                      JobProgress& progress);

    std::string noEngineMessage() const;
    // The address the no-engine message names (a setting of the instance).
    void setEnginePage(std::string page);

private:
    struct Voice {
        std::string name, identifier;
    };
    const std::vector<Voice>& voices();

    std::string dataFolder_;
    mutable std::mutex lock_;
    std::string enginePage_; // under lock_
    std::optional<std::vector<Voice>> voices_;
};

// The program's one synthesis (the speech library's own data).
SpeechSynthesis& speechSynthesis();

} // namespace kav
