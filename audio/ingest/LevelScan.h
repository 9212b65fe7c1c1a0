#pragma once
// The level scan of the ingest job: a file's loudness from the histogram of its block
// levels, and its cue-in and cue-out from the quiet blocks at its start and end. It keeps
// one histogram and the levels of the first 40 and the last 100 blocks, so a file of any
// length is scanned in constant memory.
#include "audio/AudioSource.h"
#include "core/Db.h"

#include <array>
#include <cstdint>
#include <functional>

namespace kav {

struct LevelScanResult {
    Db loudness = 0;      // L: the histogram statistic, or 0 without auto level
    Db level = 0;         // what alc/level gets: L - 2, or 0 dB without auto level
    int32_t cueInMs = 0;  // from the start
    int32_t cueOutMs = 0; // before the end
    int64_t blocks = 0;
};

class LevelScan {
public:
    static constexpr int kHeadBlocks = 40;
    static constexpr int kTailBlocks = 100;
    // Cue times count each block as a tenth of a second.
    static constexpr int32_t kBlockMs = 100;
    using Histogram = std::array<int64_t, 256>; // index: level + 128

    // One block's level byte (-127..127), in file order.
    void addBlock(Db level);
    int64_t blocks() const { return blocks_; }

    // The loudness (with `autoLevel`) and the cue points of the blocks added so far.
    LevelScanResult result(bool autoLevel) const;

    // L: skip the loudest sixteenth of the blocks, then from 12 dB below that level, the
    // level above which an eighth of the remaining blocks lie.
    static Db histogramLoudness(const Histogram& histogram);

private:
    Histogram histogram_{};
    std::array<int8_t, kHeadBlocks> head_{};
    std::array<int8_t, kTailBlocks> tail_{}; // a ring: the oldest at tailNext_ once full
    int tailNext_ = 0;
    int64_t blocks_ = 0;
};

// Frames of one scan block at `rate`: a tenth of a second, within 20..8192.
int scanBlockFrames(int32_t rate);

// Reads the source to its end in scan blocks (the last one may be short) and adds each
// block's level over all its channels. False when `stopRequested` answered true (checked
// before each block); the scan then holds what was read.
bool scanSource(AudioSource& source, LevelScan& scan, const std::function<bool()>& stopRequested);

} // namespace kav
