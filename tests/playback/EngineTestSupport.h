#pragma once
// Small fixtures for the engine and device mix tests: item records with generated audio
// written by the tests, a player instance in a temporary folder, and a filler that reads a
// device mix in 100 ms blocks.
#include "audio/AudioServices.h"
#include "audio/WavFileWriter.h"
#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "core/ManualDispatcher.h"
#include "playback/DeviceMixSource.h"
#include "playback/Logs.h"
#include "playback/PlayerContext.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kav::test {

inline constexpr int kBlockFrames = 4410;              // what a filler reads at 44100 Hz
inline constexpr int64_t kStartMs = 1'167'019'200'000; // 2006-12-25 04:00:00 UTC

// A stereo sample of a generated signal at a frame.
using Signal = std::function<Sample(int64_t frame, int channel)>;

inline Signal constant(Sample left, Sample right) {
    return [=](int64_t, int channel) { return channel == 0 ? left : right; };
}

// Writes a 16-bit WAV through the project's writer; samples should be multiples of 16 to
// survive the 16-bit round trip exactly.
inline void writeWav(const std::string& path, int32_t rate, int channels, int64_t frames,
                     const Signal& signal) {
    WavFileWriter writer(path, rate, channels, 0);
    std::vector<Sample> block;
    for (int64_t done = 0; done < frames;) {
        const int64_t n = std::min<int64_t>(frames - done, 4096);
        block.resize(size_t(n * channels));
        for (int64_t f = 0; f < n; ++f) {
            for (int c = 0; c < channels; ++c)
                block[size_t(f * channels + c)] = signal(done + f, c);
        }
        writer.write(block);
        done += n;
    }
}

// The messages of a log file (text after "date, time, "), in order.
inline std::vector<std::string> logMessages(const std::string& path) {
    std::vector<std::string> lines;
    const std::string all = readText(path);
    size_t at = all.find("\r\n\r\n");
    if (at == std::string::npos) return lines;
    at += 2;
    while (at < all.size()) {
        const size_t start = at + 2;
        size_t end = all.find("\r\n", start);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(start, end - start);
        const size_t text = line.find(", ", line.find(", ") + 2);
        lines.push_back(text == std::string::npos ? line : line.substr(text + 2));
        at = end;
    }
    return lines;
}

// A player instance in a temporary folder, at 0 dB in every zone unless a test says
// otherwise, in the UTC zone.
class PlayerFixture {
public:
    PlayerFixture() {
        installAudioServices();
        for (const auto& f : {paths_.logsFolder, paths_.announcementsFolder, paths_.musicFolder}) {
            std::filesystem::create_directories(f);
        }
        for (int z = 0; z < 16; ++z) {
            iniSetDb(settings(), "zones", indexedKey("musicvolume", z, ""), 0);
            iniSetDb(settings(), "zones", indexedKey("annvolume", z, ""), 0);
        }
    }
    const std::string& settings() const { return paths_.settingsFile; }
    PlaybackEngine& engine() { return player_.engine(); }
    Playlist& playlist() { return player_.playlist(); }

    // A record with its WAV audio in the music or announcements folder.
    std::string item(bool music, const std::string& name, int64_t frames, const Signal& signal,
                     int32_t cueInMs = 0, int32_t cueOutMs = 0, int32_t rate = 44100,
                     int channels = 2) {
        const std::string record =
            (music ? paths_.musicFolder : paths_.announcementsFolder) + "/" + name + ".raf";
        setItemAudioType(record, kAudioWav);
        setItemCueIn(record, cueInMs);
        setItemCueOut(record, cueOutMs);
        writeWav(itemAudioPath(record), rate, channels, frames, signal);
        return record;
    }
    std::string music(const std::string& name, int64_t frames, const Signal& signal,
                      int32_t cueInMs = 0, int32_t cueOutMs = 0) {
        return item(true, name, frames, signal, cueInMs, cueOutMs);
    }
    std::string announcement(const std::string& name, int64_t frames, const Signal& signal) {
        return item(false, name, frames, signal);
    }

    void queue(uint32_t category, const std::string& record) {
        playlist().appendEntry(makeItemEntry(category, record, 0));
    }
    void queueMusic(const std::string& record) { queue(kCategoryMusic, record); }

    // Reads `frames` from the mix in filler-sized blocks.
    static std::vector<Sample> pull(AudioSource& mix, int64_t frames) {
        std::vector<Sample> out(size_t(frames * 2));
        for (int64_t done = 0; done < frames; done += kBlockFrames) {
            const int64_t n = std::min<int64_t>(kBlockFrames, frames - done);
            mix.read(std::span(out).subspan(size_t(done * 2), size_t(n * 2)));
        }
        return out;
    }

    // The log's path, once what the steps posted (their log lines) has been written.
    std::string log(std::string_view name) {
        dispatcher_.runPending();
        return paths_.logsFolder + "/" + std::string(name) + " 2006-12-25.txt";
    }

    static InstancePaths pathsUnder(const TempFolder& root) {
        InstancePaths paths;
        resolveInstancePaths("", root.path().string(), paths);
        return paths;
    }

    ScopedZone zone_{"UTC0"};
    TempFolder root_{"engine"};
    InstancePaths paths_ = pathsUnder(root_);
    VirtualClock clock_{kStartMs};
    ManualDispatcher dispatcher_{clock_};
    PlayerContext player_{paths_, clock_, dispatcher_};
};

// A stretch of frames [from, to) expected to hold (left, right) throughout.
struct Run {
    int64_t from;
    int64_t to;
    Sample left;
    Sample right;
};

// The first frame that breaks the runs, or -1.
inline int64_t firstMismatch(const std::vector<Sample>& out, std::initializer_list<Run> runs) {
    for (const Run& r : runs) {
        for (int64_t f = r.from; f < r.to; ++f) {
            if (out[size_t(2 * f)] != r.left || out[size_t(2 * f + 1)] != r.right) return f;
        }
    }
    return -1;
}

} // namespace kav::test
