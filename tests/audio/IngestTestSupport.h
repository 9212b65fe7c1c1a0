#pragma once
// Fixtures of the ingest tests: WAV files made of segments of constant or sine signal,
// items made of them, and small shell programs standing in for the encoder.
#include "audio/AudioSource.h"
#include "core/ItemRecord.h"
#include "tests/audio/AudioFixtures.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace kav::test {

// `seconds` of a constant 16-bit value (hz 0), or of a sine of that amplitude.
struct Segment {
    double seconds = 0;
    int value = 0;
    double hz = 0;
};

inline std::vector<int16_t> segmentSamples(const std::vector<Segment>& segments, int rate,
                                           int channels) {
    std::vector<int16_t> out;
    for (const Segment& s : segments) {
        const int64_t frames = std::llround(s.seconds * rate);
        for (int64_t f = 0; f < frames; ++f) {
            const double v =
                s.hz == 0 ? s.value : s.value * std::sin(2 * M_PI * s.hz * double(f) / rate);
            for (int c = 0; c < channels; ++c) out.push_back(int16_t(std::lround(v)));
        }
    }
    return out;
}

inline void writeSegmentsWav(const std::string& path, const std::vector<Segment>& segments,
                             int rate = 44100, int channels = 1) {
    Fmt f;
    f.rate = uint32_t(rate);
    f.channels = channels;
    writeFile(path, wav(f, pcm16(segmentSamples(segments, rate, channels))));
}

// "<folder>/<name>.raf" with its WAV.
inline std::string makeWavItem(const std::string& folder, const std::string& name,
                               const std::vector<Segment>& segments, int rate = 44100,
                               int channels = 1) {
    const std::string record = folder + "/" + name + ".raf";
    setItemAudioType(record, kAudioWav);
    writeSegmentsWav(folder + "/" + name + ".wav", segments, rate, channels);
    return record;
}

// An executable shell script.
inline std::string writeScript(const std::string& path, const std::string& body) {
    writeFile(path, Bytes(body.begin(), body.end()));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    return path;
}

// The frequency of a tone in channel 0, from its rising zero crossings between the first
// and last quarter of the samples.
inline double toneFrequency(const std::vector<Sample>& samples, int channels, int rate) {
    const size_t frames = samples.size() / size_t(channels);
    const size_t from = frames / 4, to = frames - frames / 4;
    size_t first = 0, last = 0, crossings = 0;
    for (size_t f = from + 1; f < to; ++f) {
        if (samples[(f - 1) * size_t(channels)] < 0 && samples[f * size_t(channels)] >= 0) {
            if (crossings == 0) first = f;
            last = f;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return double(crossings - 1) * rate / double(last - first);
}

} // namespace kav::test
