// kav-tool devices and tone: the sound outputs as the player sees them, and a test tone
// played on one or more of them through the player itself.
#include "ToolCommand.h"

#include "audio/WaveOutPlayer.h"
#include "audio/output/DeviceVolumes.h"
#include "audio/output/OutputDevices.h"
#include "audio/output/OutputSet.h"
#include "core/LoopDispatcher.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kav::tool {
namespace {

// Takes the back end's messages to standard error, which keeps the device list on standard output
// free of them.
struct StderrLog final : LogSink {
    void systemLog(std::string_view text) override {
        std::fprintf(stderr, "kav-tool: %.*s\n", int(text.size()), text.data());
    }
};

// A stereo sine from a one-period table, at about -6 dB.
class ToneSource final : public AudioSource {
public:
    // One period is worked out once and read repeats it. The period is a whole number of frames,
    // so the pitch is rounded: 44100 / 440 gives 100 frames, which sounds at 441 Hz. The inner max
    // avoids a division by zero and the outer one keeps the table from being empty, which the
    // modulo in read relies on.
    ToneSource(int32_t rate, int64_t length, int hz)
        : AudioSource(rate, 2, kPcmPeak), length_(length) {
        const int period = std::max(2, rate / std::max(1, hz));
        for (int i = 0; i < period; ++i)
            table_.push_back(
                Sample(std::lround(std::sin(2 * M_PI * i / period) * (kFullScale / 2))));
    }
    void read(std::span<Sample> out) override {
        // Samples are interleaved, two to a frame; positions and the length count frames.
        const size_t frames = out.size() / 2;
        for (size_t f = 0; f < frames; ++f) {
            const int64_t i = pos_ + int64_t(f);
            // The table index comes from the absolute position, so the wave runs on without a jump
            // from one read to the next. From length_ on the output is silence.
            const Sample v = i < length_ ? table_[size_t(i % int64_t(table_.size()))] : 0;
            out[2 * f] = v;
            out[2 * f + 1] = v;
        }
        pos_ += int64_t(frames);
    }
    int64_t position() const override { return pos_; }
    int64_t length() const override { return length_; }
    void seek(int64_t frame) override { pos_ = frame; }

private:
    std::vector<Sample> table_;
    int64_t length_;
    int64_t pos_ = 0;
};

// True only when the whole text is a number that fits an int; "3s" is refused although its 3 has
// been stored in out by then.
bool parseInt(std::string_view text, int& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

int runDevices(Args args) {
    std::string_view backendName;
    if (args.size() == 2 && args[0] == "--backend")
        backendName = args[1];
    else if (!args.empty())
        return badUsage("devices [--backend alsa|null|wav:DIR]");
    // Declared before the back end, which is given its address, and therefore destroyed after it.
    StderrLog log;
    auto backend = openOutputBackend(backendName, &log);
    if (!backend) return badArgument("no such sound output");
    std::printf("back end: %.*s\n", int(backend->kind().size()), backend->kind().data());
    const int n = outputDeviceCount(*backend);
    for (int k = 0; k < n; ++k)
        std::printf("output %d: %s\n", k, outputDeviceName(*backend, k).c_str());
    // One is added to the returned index, so 0 is shown as output 1; inputs below are likewise
    // counted from 1, while the output list starts at 0.
    std::printf("preferred output: %d\n", preferredOutputDevice(*backend) + 1);
    for (int k = 0; k < backend->inputDeviceCount(); ++k)
        std::printf("input %d: %s\n", k + 1, backend->inputDeviceName(k).c_str());
    return 0;
}

// Ends the tone: once as many players have stopped as were started, the loop quits and runTone
// goes on. loop must be set before a player can report a stop, as onStop uses it unchecked.
struct StopCounter final : PlayerEvents {
    int stopped = 0;
    int expected = 0;
    LoopDispatcher* loop = nullptr;
    void onStop(intptr_t) override {
        if (++stopped >= expected) loop->quit();
    }
};

int runTone(Args args) {
    int devices = 1, seconds = 3, first = 1, hz = 440, volume = 0;
    std::string_view backendName;
    for (size_t i = 0; i < args.size(); ++i) {
        // Moves i on to the option's value, so the for loop's own step then lands on the next
        // option. A missing value gives false and leaves i alone.
        auto value = [&](int& out) { return i + 1 < args.size() && parseInt(args[++i], out); };
        bool ok = true;
        if (args[i] == "--devices")
            ok = value(devices) && devices >= 1 && devices <= 8;
        else if (args[i] == "--seconds")
            ok = value(seconds) && seconds >= 1;
        else if (args[i] == "--first")
            ok = value(first) && first >= 0;
        else if (args[i] == "--hz")
            ok = value(hz) && hz >= 20 && hz <= 20000;
        else if (args[i] == "--volume")
            ok = value(volume) && volume >= -127 && volume <= 127;
        else if (args[i] == "--backend" && i + 1 < args.size())
            backendName = args[++i];
        else
            ok = false;
        // The one way out for an unknown option, a missing value, and a value that is no number or
        // out of range.
        if (!ok)
            return badUsage("tone [--devices N] [--seconds S] [--first K] [--hz F] "
                            "[--volume DB] [--backend alsa|null|wav:DIR]");
    }
    StderrLog log;
    auto backend = openOutputBackend(backendName, &log);
    if (!backend) return badArgument("no such sound output");
    // The loop and the counter come before the players, which hold on to them; locals are
    // destroyed in reverse order, so both outlive every player.
    LoopDispatcher loop;
    StopCounter counter;
    counter.loop = &loop;
    std::vector<std::unique_ptr<WaveOutPlayer>> players;
    std::vector<OutputStart> starts;
    for (int d = 0; d < devices; ++d) {
        players.push_back(std::make_unique<WaveOutPlayer>(*backend, loop));
        players.back()->setEvents(&counter, d);
        // --first 0 puts every tone on the default device.
        starts.push_back({players.back().get(), first == 0 ? 0 : first + d,
                          SourceRef::make<ToneSource>(44100, int64_t(seconds) * 44100, hz)});
    }
    // Plain pointers for the calls that take the whole group; players keeps the ownership.
    std::vector<WaveOutPlayer*> all;
    for (auto& p : players) all.push_back(p.get());
    // The count of outputs that started may be below the number asked for, and it is the number of
    // stops to wait for. It must be set before the loop runs.
    counter.expected = startOutputs(starts, [&] { setDeviceVolumes(all, *backend, volume, 0); });
    // With nothing started no stop would ever come, and the loop would not end.
    if (counter.expected == 0) {
        std::fprintf(stderr, "kav-tool: no output device opened\n");
        return 1;
    }
    std::printf("playing %d s of %d Hz on %d device(s) (%.*s)\n", seconds, hz, counter.expected,
                int(backend->kind().size()), backend->kind().data());
    // Blocks until StopCounter has seen the last expected stop.
    loop.run();
    stopOutputs(all);
    return 0;
}

const ToolCommandRegistrar devicesCommand(
    {"devices", "devices [--backend alsa|null|wav:DIR]    list sound outputs and inputs",
     runDevices});
// With --first 2 --devices 3 the tones go to outputs 2, 3 and 4.
const ToolCommandRegistrar toneCommand(
    {"tone",
     "tone [--devices N] [--seconds S] [--first K] [--hz F] [--volume DB] [--backend B]\n"
     "    play a test tone on N outputs from output K (0: the default device)",
     runTone});

} // namespace
} // namespace kav::tool
