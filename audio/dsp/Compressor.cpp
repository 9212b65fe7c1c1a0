/*
 * Levels out loudness by ramping a gain across each block. While one block is output, the other
 * already holds the next one, and its level looked up in the gain table sets the slope of the
 * current ramp. gain_ carries over from piece to piece and block to block, so the ramps join
 * without a jump.
 */
#include "audio/dsp/Compressor.h"

#include "audio/dsp/DbGain.h"
#include "audio/dsp/GainRamp.h"
#include "audio/dsp/Level.h"

#include <algorithm>
#include <cmath>

namespace kav {

namespace {

constexpr std::string_view kRatioLabels[kCompressorRatioCount] = {"1:1", "3:2", "2:1",  "3:1",
                                                                  "4:1", "5:1", "Limit"};
// dB of gain lost per dB above the threshold, as powers of ten: 10^(-1/60) .. 10^(-1/20).
constexpr double kSlopeExponent[kCompressorRatioCount] = {
    0.0, -1.0 / 60, -1.0 / 40, -1.0 / 30, -3.0 / 80, -1.0 / 25, -1.0 / 20};

// Converting a double beyond the int32_t range is undefined, so large gains are capped first.
int32_t saturate(double g) {
    return g >= 2147483647.0 ? 0x7FFFFFFF : int32_t(g);
}

} // namespace

std::string_view compressorRatioLabel(int index) {
    return index >= 0 && index < kCompressorRatioCount ? kRatioLabels[index] : std::string_view{};
}

double compressorSlope(int index) {
    if (index < 1 || index >= kCompressorRatioCount) return 1.0;
    return std::pow(10.0, kSlopeExponent[index]);
}

std::array<int32_t, 256> Compressor::gainTable(Db threshold, int ratioIndex) {
    const double r = compressorSlope(ratioIndex);
    // Below a negative threshold the gain is raised so that the curve passes unity at 0 dB. For
    // -20 dB at 2:1, r^20 is about 0.316, so g0 is about 3.16 times unity.
    const double g0 = threshold < 0 ? 16777216.0 / std::pow(r, -threshold) : 16777216.0;
    std::array<int32_t, 256> table{};
    double g = g0;
    for (int level = -128; level <= 127; ++level) {
        if (level < threshold) {
            table[size_t(level + 128)] = saturate(g0);
        } else {
            table[size_t(level + 128)] = saturate(g);
            // g is multiplied after it is stored, so the threshold level itself still gets g0. It
            // stays an uncapped double, which keeps the slope right where the stored entries
            // saturate.
            g *= r;
        }
    }
    return table;
}

Compressor::Compressor(SourceRef input, Db threshold, int ratioIndex)
    : BlockFilter(input,
                  int(std::clamp<int64_t>(int64_t(input->sampleRate()) * 45 / 1000, 128, 8192)), 2),
      table_(gainTable(clampDb(threshold), ratioIndex)) {
    for (auto& b : blocks_) b.resize(size_t(blockFrames()) * size_t(channels()));
    setPeak(0x3FFFFF);
}

int32_t Compressor::gainFor(int level) const {
    return table_[size_t(std::clamp(level, -128, 127) + 128)];
}

void Compressor::readAhead() {
    std::vector<Sample>& next = blocks_[current_ ^ 1];
    input_->read(next);
    const int32_t t = table_[size_t(measureLevel(next) + 128)];
    const int64_t n = blockFrames();
    // For a fall from 16777216 to 8388608 over 1984 frames, the step is -3382, which covers about
    // 6.7 of the 8.4 million. The product needs 64 bits, as four times the difference can overflow
    // 32.
    if (t < gain_) {
        // Attack: 80 % of the way within the block.
        step_ = int32_t(int64_t(t - gain_) * 4 / (5 * n));
    } else {
        // Release: half way toward the mean of the last two targets, over two blocks.
        const int32_t goal = int32_t((int64_t(previousTarget_) + t) / 2);
        step_ = int32_t((goal - gain_) / (2 * n));
    }
    previousTarget_ = t;
}

void Compressor::start() {
    current_ = 0;
    input_->read(blocks_[0]);
    // Begins at the first block's own target, so there is no fade-in. It must be set before
    // readAhead, which measures its ramp from gain_ and previousTarget_.
    gain_ = previousTarget_ = table_[size_t(measureLevel(blocks_[0]) + 128)];
    readAhead();
}

void Compressor::nextBlock() {
    // The flip comes first, so that readAhead overwrites the block just output and not the one
    // about to play.
    current_ ^= 1;
    readAhead();
}

void Compressor::emit(Sample* out, size_t from, size_t frames) {
    applyGainRamp(blocks_[current_].data() + from * size_t(channels()), out, frames, channels(),
                  gain_, step_);
    // Moves gain_ to where this piece ended, since a block may be emitted in several pieces.
    gain_ = wrap::add(gain_, wrap::mul(int32_t(frames), step_));
}

SourceRef makeCompressor(SourceRef source, Db threshold, int ratioIndex) {
    if (!source->ok() || ratioIndex < 1 || ratioIndex >= kCompressorRatioCount) return source;
    return SourceRef::make<Compressor>(std::move(source), threshold, ratioIndex);
}

} // namespace kav
