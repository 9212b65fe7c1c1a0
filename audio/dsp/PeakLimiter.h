#pragma once
// Look-ahead peak limiter: no sample leaves above the ceiling, because each block's gain
// is lowered in advance from the peaks of the two blocks that follow it.
#include "audio/dsp/BlockFilter.h"

#include <vector>

namespace kav {

// Ceiling in front of every 16-bit output.
inline constexpr int32_t kLimiterCeiling = 0x7FFF0;

class PeakLimiter final : public BlockFilter {
public:
    PeakLimiter(SourceRef input, int32_t ceiling);

    // Q24 gain of a block with this peak: unity up to the ceiling, about ceiling / peak above.
    static int32_t blockGain(int32_t peak, int32_t ceiling);

private:
    void start() override;
    void nextBlock() override;
    void emit(Sample* out, size_t from, size_t frames) override;
    void readBlock(int slot);
    void startBlock();

    int32_t ceiling_;
    std::vector<Sample> blocks_[3];
    int32_t gains_[3] = {};
    int current_ = 0;          // the block being output; the next two follow cyclically
    int32_t previousGain_ = 0; // block gain of the block before the current one
    int32_t gain_ = 0;         // running gain
    int32_t step_ = 0;
};

// A PeakLimiter over the source (the source itself when it is not ok).
SourceRef makeLimiter(SourceRef source, int32_t ceiling = kLimiterCeiling);

} // namespace kav
