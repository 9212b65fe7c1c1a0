#pragma once
// The reference decoder (mpg123) and encoder (lame) that the MP3 tests compare against, and
// the ISO 11172-4 accuracy criterion: RMS of the difference below 2^-15/sqrt(12) of full
// scale, no sample off by 2^-14 or more.
#include "AudioFixtures.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kav::test {

inline bool haveReference() {
    return std::system("mpg123 --version >/dev/null 2>&1") == 0;
}
inline bool haveEncoder() {
    return std::system("lame --version >/dev/null 2>&1") == 0;
}

inline std::string quote(const std::string& s) {
    return "'" + s + "'";
}

// Encodes a WAV file with lame and the given arguments; false when lame fails.
inline bool lameEncode(const std::string& args, const std::string& wavPath,
                       const std::string& mp3) {
    std::string cmd =
        "lame --quiet " + args + " " + quote(wavPath) + " " + quote(mp3) + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// The reference decode: 32-bit float, no gapless trimming, so it starts at the first
// audio frame.
inline std::vector<float> referenceDecode(const TempDir& dir, const std::string& mp3) {
    std::string out = dir.file("reference.f32");
    std::string cmd =
        "mpg123 --no-gapless -q -e f32 -s " + quote(mp3) + " > " + quote(out) + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
    Bytes b = readFile(out);
    std::vector<float> v(b.size() / 4);
    std::memcpy(v.data(), b.data(), v.size() * 4);
    return v;
}

struct Accuracy {
    double rms = 1e9;
    double peak = 1e9;
    size_t compared = 0;
};

// Sample by sample from the first frame of both, over the frames both have.
inline Accuracy compare(const std::vector<Sample>& ours, const std::vector<float>& ref) {
    Accuracy a;
    const size_t n = std::min(ours.size(), ref.size());
    double sum = 0, peak = 0;
    for (size_t i = 0; i < n; ++i) {
        double d = double(ours[i]) / kFullScale - double(ref[i]);
        sum += d * d;
        peak = std::max(peak, std::fabs(d));
    }
    if (n) a = {std::sqrt(sum / double(n)), peak, n};
    return a;
}

inline const double kRmsLimit = std::pow(2.0, -15) / std::sqrt(12.0);
inline const double kPeakLimit = std::pow(2.0, -14);

inline void expectFullAccuracy(const Accuracy& a, const std::string& what) {
    EXPECT_LT(a.rms, kRmsLimit) << what;
    EXPECT_LT(a.peak, kPeakLimit) << what;
    EXPECT_GT(a.compared, 1000u) << what;
}

} // namespace kav::test
