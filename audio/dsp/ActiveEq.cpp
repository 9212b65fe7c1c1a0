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

// The three one-pole sections of one channel, sample after sample; the states carry 8
// fractional bits. The bands' sums of (s >> 5)^2 are gathered on the way: the recursion
// is bound by its chain of dependent steps, so they come almost free.
struct BandSplit {
    int32_t a, b, m;
    int32_t k40, k650, k1950;
    void run(Sample in, Sample* band, uint64_t* squares) {
        int32_t x = wrap::sub(in, a >> 8);
        a = wrap::add(a, wrap::mul(k40, x)); // x is now free of what lies below 40 Hz
        const int32_t low = b >> 8;
        x = wrap::sub(x, low);
        b = wrap::add(b, wrap::mul(k650, x));
        m = wrap::add(m, wrap::mul(k1950, wrap::sub(x, m >> 8)));
        const int32_t mid = m >> 8, high = wrap::sub(x, mid);
        band[0] = low;
        band[1] = mid;
        band[2] = high;
        const int64_t l = low >> 5, c = mid >> 5, h = high >> 5;
        squares[0] += uint64_t(l * l);
        squares[1] += uint64_t(c * c);
        squares[2] += uint64_t(h * h);
    }
};

} // namespace

void ActiveEq::splitNext(Block& blk) {
    input_->read(in_);
    const size_t ch = size_t(channels()), samples = in_.size();
    const Sample* in = in_.data();
    Sample* lo = blk.low.data();
    Sample* mi = blk.mid.data();
    Sample* hi = blk.high.data();
    uint64_t squares[3] = {};
    Sample band[3];
    // Each channel is one serial recursion; stereo runs both in one loop so that the two
    // chains overlap.
    auto store = [&](size_t k) {
        lo[k] = band[0];
        mi[k] = band[1];
        hi[k] = band[2];
    };
    if (ch == 2) {
        BandSplit l{a_[0], b_[0], c_[0], c40_, c650_, c1950_};
        BandSplit r{a_[1], b_[1], c_[1], c40_, c650_, c1950_};
        for (size_t k = 0; k < samples; k += 2) {
            l.run(in[k], band, squares);
            store(k);
            r.run(in[k + 1], band, squares);
            store(k + 1);
        }
        a_[0] = l.a, b_[0] = l.b, c_[0] = l.m;
        a_[1] = r.a, b_[1] = r.b, c_[1] = r.m;
    } else {
        for (size_t c = 0; c < ch; ++c) {
            BandSplit s{a_[c], b_[c], c_[c], c40_, c650_, c1950_};
            for (size_t k = c; k < samples; k += ch) {
                s.run(in[k], band, squares);
                store(k);
            }
            a_[c] = s.a, b_[c] = s.b, c_[c] = s.m;
        }
    }
    // Targets from the levels of the block just split.
    const int mid = levelOfMeanSquare(squares[1] / samples);
    const int32_t targetLow =
        lowTable_[size_t(clampDb(levelOfMeanSquare(squares[0] / samples) - mid) + 128)];
    const int32_t targetHigh =
        highTable_[size_t(clampDb(levelOfMeanSquare(squares[2] / samples) - mid) + 128)];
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
