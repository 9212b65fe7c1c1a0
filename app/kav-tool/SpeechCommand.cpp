// kav-tool speak and voices: text rendered by a speech voice into a WAV file, and the list of
// voices, as the Announcement Control window offers them.
#include "ToolCommand.h"

#include "audio/OpenAudio.h"
#include "audio/SpeechSynthesis.h"
#include "core/TextJobProgress.h"
#include "platform/TemporaryFile.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace kav::tool {
namespace {

constexpr std::string_view kSpeakUsage = "speak TEXT OUT.wav [--voice N]";

int runVoices(Args args) {
    if (!args.empty()) return badUsage("voices");
    SpeechSynthesis& speech = speechSynthesis();
    const int count = speech.voiceCount();
    if (count == 0) return failed("no speech voice is installed");
    for (int i = 0; i < count; ++i) std::printf("%d %s\n", i, speech.voiceName(i).c_str());
    return 0;
}

int runSpeak(Args args) {
    if (args.size() != 2 && args.size() != 4) return badUsage(kSpeakUsage);
    int voice = 0;
    if (args.size() == 4) {
        if (args[2] != "--voice") return badUsage(kSpeakUsage);
        const std::string_view n = args[3];
        const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), voice);
        if (error != std::errc() || end != n.data() + n.size() || voice < 0)
            return badArgument("N is the number of a voice (kav-tool voices lists them)");
    }
    if (args[0].empty()) return badArgument("TEXT is empty");
    SpeechSynthesis& speech = speechSynthesis();
    if (speech.voiceCount() > 0 && voice >= speech.voiceCount())
        return badArgument("there are " + std::to_string(speech.voiceCount()) + " voices (0 to " +
                           std::to_string(speech.voiceCount() - 1) + ")");
    const std::filesystem::path out(args[1]);
    const std::string folder = out.parent_path().empty() ? "." : out.parent_path().string();
    // Rendered beside OUT and put in place whole, so OUT is the old file or the new one.
    const std::optional<std::string> work = platform::makeTemporaryFile(folder, ".speak-", ".wav");
    if (!work) return failed("cannot write in " + folder);
    TextJobProgress progress(stderr, "kav-tool: ");
    const SpeechSynthesis::Result r = speech.synthesize(args[0], *work, voice, progress);
    std::error_code ec;
    if (r != SpeechSynthesis::done) {
        std::filesystem::remove(*work, ec);
        return r == SpeechSynthesis::stopped ? failed("stopped") : 1;
    }
    // The work file was made for its owner only; OUT gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::filesystem::permissions(*work, std::filesystem::perms(0666 & ~mask), ec);
    std::filesystem::rename(*work, out, ec);
    if (ec) {
        std::filesystem::remove(*work, ec);
        return failed("cannot write " + out.string());
    }
    const SourceRef s = openWav(out.string());
    std::printf("rate=%d channels=%d length=%lld voice=%s\n", s->sampleRate(), s->channels(),
                static_cast<long long>(s->length()), speech.voiceName(voice).c_str());
    return 0;
}

const ToolCommandRegistrar voicesCommand({"voices", "voices", runVoices,
                                          "Lists the speech voices by number.\n"});
const ToolCommandRegistrar
    speakCommand({"speak", kSpeakUsage, runSpeak,
                  "Speaks TEXT with voice N (default 0) into OUT.wav, 22050 Hz 16-bit mono.\n"});

} // namespace
} // namespace kav::tool
