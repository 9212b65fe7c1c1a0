#pragma once
// A generated source whose every sample is known, for checking what reached a device.
#include "audio/AudioSource.h"

#include <algorithm>
#include <cstdint>

namespace kav::test {

// The 16-bit value of frame `i`, channel `c`.
inline int16_t rampValue(int64_t i, int c) {
    return int16_t((i * 7 + c * 1000) % 4000 - 2000);
}

class RampSource final : public AudioSource {
public:
    RampSource(int32_t rate, int channels, int64_t length, int32_t peak = kPcmPeak)
        : AudioSource(rate, channels, peak), length_(length) {}
    void read(std::span<Sample> out) override {
        const int ch = channels();
        const size_t frames = out.size() / size_t(ch);
        for (size_t f = 0; f < frames; ++f) {
            const int64_t i = pos_ + int64_t(f);
            for (int c = 0; c < ch; ++c)
                out[f * size_t(ch) + size_t(c)] =
                    (i >= 0 && i < length_) ? Sample(rampValue(i, c)) * 16 : 0;
        }
        pos_ += int64_t(frames);
        ++reads_;
    }
    int64_t position() const override { return pos_; }
    int64_t length() const override { return length_; }
    void seek(int64_t frame) override { pos_ = frame; }
    int reads() const { return reads_; }

private:
    int64_t length_;
    int64_t pos_ = 0;
    int reads_ = 0;
};

} // namespace kav::test
