// kav-tool resample: any readable audio file converted to another rate, as 16-bit WAV.
#include "AudioFiles.h"
#include "ToolCommand.h"

#include "audio/CreateSink.h"
#include "audio/dsp/PeakLimiter.h"
#include "audio/resample/Resample.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kav::tool {
namespace {

// The rates a WAV file of the system may have; far lower ones are no use as audio and
// would make the converter read its input thousands of times over.
constexpr int32_t kLowestRate = 1000;
constexpr int32_t kHighestRate = 196000;

// Writes the whole source into a WAV file beside `path`, then puts it in place, so that
// OUT is either the old file or the complete new one. False when it cannot be written.
bool writeWav(AudioSource& source, const std::string& path, int64_t& frames) {
    const std::string part = path + ".part";
    frames = 0;
    {
        SinkRef wav = createWavWriter(part, source.sampleRate(), source.channels(), 0);
        if (wav->status() != SourceStatus::ok) return false;
        const size_t ch = size_t(source.channels());
        std::vector<Sample> buffer(size_t(kMaxReadFrames) * ch);
        // A compressed input's length is an estimate until its end: ask again each time.
        for (int64_t length = source.length(); frames < length; length = source.length()) {
            const int64_t n = std::min<int64_t>(length - frames, kMaxReadFrames);
            const std::span<Sample> block(buffer.data(), size_t(n) * ch);
            source.read(block);
            wav->write(block);
            frames += n;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
    return !ec;
}

int runResample(Args args) {
    if (args.size() != 3) return badUsage("resample IN RATE OUT.wav");
    int32_t rate = 0;
    const std::string_view rateText = args[1];
    const auto [end, error] =
        std::from_chars(rateText.data(), rateText.data() + rateText.size(), rate);
    if (error != std::errc() || end != rateText.data() + rateText.size() || rate < kLowestRate ||
        rate > kHighestRate)
        return badArgument("RATE is a whole number of Hz from " + std::to_string(kLowestRate) +
                           " to " + std::to_string(kHighestRate));
    SourceRef source;
    if (!openByExtension(args[0], source))
        return badArgument("unknown audio type of '" + std::string(args[0]) +
                           "' (.wav, .mp3, .nac, .aud or .raf)");
    if (!source->ok()) {
        std::fprintf(stderr, "kav-tool: cannot read %.*s: status %.*s\n", int(args[0].size()),
                     args[0].data(), int(sourceStatusName(source->status()).size()),
                     sourceStatusName(source->status()).data());
        return 1;
    }
    const int32_t from = source->sampleRate();
    SourceRef out = resampleTo(std::move(source), rate);
    // 16 bits hold up to full scale: louder material goes through the limiter.
    const bool limited = out->peak() > kPcmPeak;
    if (limited) out = makeLimiter(std::move(out), kPcmPeak);
    const std::string path(args[2]);
    int64_t frames = 0;
    if (!writeWav(*out, path, frames)) {
        std::fprintf(stderr, "kav-tool: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("rate=%d from=%d channels=%d length=%lld limited=%s\n", rate, from, out->channels(),
                static_cast<long long>(frames), limited ? "yes" : "no");
    return 0;
}

const ToolCommandRegistrar resampleCommand({"resample", "resample IN RATE OUT.wav", runResample});

} // namespace
} // namespace kav::tool
