#include "audio/dsp/ActiveEq.h"

#include "audio/dsp/DbGain.h"
#include "audio/dsp/GainRamp.h"
#include "audio/dsp/Level.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kav {

int32_t ActiveEq::crossover(double f, int32_t rate) {
    return int32_t((1.0 - std::exp(-2.0 * std::numbers::pi * f / rate)) * 256.0);
}

std::array<int32_t, 256> ActiveEq::bandTable(Db p1, Db p2) {
    std::array<int32_t, 256> table{};
    const int flatUpTo = clampDb(p2 - 2 * p1);
    const int fallUpTo = clampDb(p2 + 18);
    int32_t g = dbGain(p1);
    for (int d = -128; d <= 127; ++d) {
        if (d > flatUpTo && d <= fallUpTo) g = int32_t(g * 0.944);
        table[size_t(d + 128)] = g;
    }
    return table;
}

ActiveEq::ActiveEq(SourceRef input, Db bass, Db treble)
    : BlockFilter(input, blockFramesAt(input->sampleRate(), 35, 20, 8192), 2),
      c40_(crossover(40, sampleRate())), c650_(crossover(650, sampleRate())),
      c1950_(crossover(1950, sampleRate())),
      lowTable_(bandTable(clampDb(bass + 4), clampDb(bass - 10))),
      highTable_(bandTable(clampDb(treble + 2), clampDb(treble - 10))),
      in_(size_t(blockFrames()) * size_t(channels())), a_(size_t(channels())),
      b_(size_t(channels())), c_(size_t(channels())) {
    for (Block& b : blocks_) {
        b.low.resize(in_.size());
        b.mid.resize(in_.size());
        b.high.resize(in_.size());
    }
    if (input_->peak() <= 0x100000) setPeak(input_->peak() * 2);
}

int32_t ActiveEq::lowGainFor(int d) const {
    return lowTable_[size_t(std::clamp(d, -128, 127) + 128)];
}
int32_t ActiveEq::highGainFor(int d) const {
    return highTable_[size_t(std::clamp(d, -128, 127) + 128)];
}

namespace {

// One one-pole section over a block, channel by channel (stride = channels), with its
// state carrying 8 fractional bits. Each is a serial recursion; stereo runs both channels
// in one loop so that the two chains overlap, and the three sections run one after the
// other so that each loop keeps its few values in registers.
template <class Step>
void section(int32_t* state, size_t channels, size_t samples, Step step) {
    if (channels == 2) {
        int32_t l = state[0], r = state[1];
        for (size_t k = 0; k < samples; k += 2) {
            step(l, k);
            step(r, k + 1);
        }
        state[0] = l, state[1] = r;
        return;
    }
    for (size_t c = 0; c < channels; ++c) {
        int32_t v = state[c];
        for (size_t k = c; k < samples; k += channels) step(v, k);
        state[c] = v;
    }
}

} // namespace

void ActiveEq::splitNext(Block& blk) {
    input_->read(in_);
    const size_t ch = size_t(channels()), samples = in_.size();
    const Sample* in = in_.data();
    Sample* lo = blk.low.data();
    Sample* mi = blk.mid.data();
    Sample* hi = blk.high.data();
    const int32_t k40 = c40_, k650 = c650_, k1950 = c1950_;
    // Below 40 Hz out: hi holds the rest for now.
    section(a_.data(), ch, samples, [&](int32_t& a, size_t k) {
        const int32_t x = wrap::sub(in[k], a >> 8);
        a = wrap::add(a, wrap::mul(k40, x));
        hi[k] = x;
    });
    // The low band (up to 650 Hz) off the rest.
    section(b_.data(), ch, samples, [&](int32_t& b, size_t k) {
        const int32_t low = b >> 8, x = wrap::sub(hi[k], low);
        b = wrap::add(b, wrap::mul(k650, x));
        lo[k] = low;
        hi[k] = x;
    });
    // The mid band (up to 1950 Hz); what is left is the high band.
    section(c_.data(), ch, samples, [&](int32_t& m, size_t k) {
        const int32_t x = hi[k];
        m = wrap::add(m, wrap::mul(k1950, wrap::sub(x, m >> 8)));
        mi[k] = m >> 8;
        hi[k] = wrap::sub(x, m >> 8);
    });
    // Targets from the levels of the block just split.
    const int mid = measureLevel(blk.mid);
    const int32_t targetLow = lowTable_[size_t(clampDb(measureLevel(blk.low) - mid) + 128)];
    const int32_t targetHigh = highTable_[size_t(clampDb(measureLevel(blk.high) - mid) + 128)];
    stepLow_ = (targetLow - gainLow_) / (2 * blockFrames());
    stepHigh_ = (targetHigh - gainHigh_) / (2 * blockFrames());
}

void ActiveEq::start() {
    std::fill(a_.begin(), a_.end(), 0);
    std::fill(b_.begin(), b_.end(), 0);
    std::fill(c_.begin(), c_.end(), 0);
    gainLow_ = gainHigh_ = 0;
    splitNext(blocks_[0]);
    splitNext(blocks_[1]); // its levels give the first targets
    current_ = 0;
}

void ActiveEq::nextBlock() {
    // The block just output takes the one after next, whose levels set the ramps.
    splitNext(blocks_[current_]);
    current_ ^= 1;
}

void ActiveEq::emit(Sample* out, size_t from, size_t frames) {
    const Block& blk = blocks_[current_];
    const size_t at = from * size_t(channels());
    // high x its gain + low x its gain + mid
    std::copy_n(blk.mid.data() + at, frames * size_t(channels()), out);
    addGainRamp(blk.high.data() + at, out, frames, channels(), gainHigh_, stepHigh_);
    addGainRamp(blk.low.data() + at, out, frames, channels(), gainLow_, stepLow_);
    gainLow_ = wrap::add(gainLow_, wrap::mul(int32_t(frames), stepLow_));
    gainHigh_ = wrap::add(gainHigh_, wrap::mul(int32_t(frames), stepHigh_));
}

SourceRef makeActiveEq(SourceRef source, Db bass, Db treble) {
    if (!source->ok()) return source;
    return SourceRef::make<ActiveEq>(std::move(source), bass, treble);
}

} // namespace kav
