#pragma once
// Two-band automatic equaliser: splits the signal at 40, 650 and 1950 Hz, removes what
// lies below 40 Hz and lifts or cuts the bass and treble bands by how far their level lies
// from the mid band's, with one block of look-ahead.
#include "audio/dsp/BlockFilter.h"
#include "core/Db.h"

#include <array>
#include <vector>

namespace kav {

class ActiveEq final : public BlockFilter {
public:
    ActiveEq(SourceRef input, Db bass, Db treble);

    // Band gain by the band's level minus the mid band's (-128..127).
    int32_t lowGainFor(int dbDifference) const;
    int32_t highGainFor(int dbDifference) const;

    // Crossover coefficient of frequency f at `rate`: (1 - e^(-2 pi f / rate)) x 256.
    static int32_t crossover(double f, int32_t rate);
    // The 256-entry gain curve of a band: gain of p1 dB up to p2 - 2 p1, then -0.5 dB a
    // step up to p2 + 18, flat above.
    static std::array<int32_t, 256> bandTable(Db p1, Db p2);

private:
    struct Block {
        std::vector<Sample> low, mid, high;
    };
    // Filter states 0, two blocks read and split; the bands fade in from gain 0.
    void start() override;
    void nextBlock() override;
    void emit(Sample* out, size_t from, size_t frames) override;
    // Reads the next block into `b`, splits it and sets the gain ramps from its levels.
    void splitNext(Block& b);

    int32_t c40_, c650_, c1950_;
    std::array<int32_t, 256> lowTable_, highTable_;
    std::vector<Sample> in_;
    std::vector<int32_t> a_, b_, c_; // per-channel filter states, 8 fractional bits
    Block blocks_[2];
    int current_ = 0; // block being output
    int32_t gainLow_ = 0, gainHigh_ = 0, stepLow_ = 0, stepHigh_ = 0;
};

// An ActiveEq over the source (the source itself when it is not ok).
SourceRef makeActiveEq(SourceRef source, Db bass, Db treble);

} // namespace kav
