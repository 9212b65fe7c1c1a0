/*
 * Reduces audio to one level per block and derives a loudness and two cue positions from those
 * levels. scanSource feeds addBlock; result then works from a histogram of all blocks, the first
 * levels and a ring of the latest ones, so memory does not grow with the length of the audio.
 */
#include "audio/ingest/LevelScan.h"

#include "audio/dsp/Level.h"

#include <algorithm>
#include <vector>

namespace kav {
namespace {

Db clampDb(int v) {
    return std::clamp(v, -127, 127);
}

int64_t countAt(const LevelScan::Histogram& h, int level) {
    return level < -128 || level > 127 ? 0 : h[size_t(level + 128)];
}

} // namespace

void LevelScan::addBlock(Db level) {
    level = clampDb(level);
    ++histogram_[size_t(level + 128)];
    if (blocks_ < kHeadBlocks) head_[size_t(blocks_)] = int8_t(level);
    tail_[size_t(tailNext_)] = int8_t(level);
    tailNext_ = (tailNext_ + 1) % kTailBlocks;
    ++blocks_;
}

// Two passes from the quiet end. The first raises d until at most about a sixteenth of the blocks
// lie at d or above; the second looks only at levels from 12 below d upwards and stops when at
// most about an eighth of those remain. With 100 blocks at 10 and 60 at 20, t1 is 11 and d ends at
// 21; from floor 9 all 160 count, t2 is 21, and the result is 21. No blocks give -127.
Db LevelScan::histogramLoudness(const Histogram& h) {
    int64_t remaining = 0;
    for (int level = -127; level <= 127; ++level) remaining += countAt(h, level);
    const int64_t t1 = (remaining + 16) >> 4;
    int d = -127;
    while (remaining > t1 && d <= 127) remaining -= countAt(h, d++);
    const int floor = d < -115 ? -127 : d - 12;
    int64_t count = remaining;
    for (int level = d - 1; level >= floor; --level) count += countAt(h, level);
    const int64_t t2 = (count + 8) >> 3;
    int level = floor;
    while (count > t2 && level <= 127) count -= countAt(h, level++);
    return clampDb(level);
}

LevelScanResult LevelScan::result(bool autoLevel) const {
    LevelScanResult r;
    r.blocks = blocks_;
    // Without autoLevel the loudness is 0, so the cue thresholds below become fixed levels.
    r.loudness = autoLevel ? histogramLoudness(histogram_) : 0;
    r.level = autoLevel ? clampDb(r.loudness - 2) : 0;

    const int kept = int(std::min<int64_t>(blocks_, kHeadBlocks));
    const Db cueInThreshold = clampDb(r.loudness - 18);
    int firstLoud = kept;
    for (int i = 0; i < kept; ++i) {
        if (head_[size_t(i)] > cueInThreshold) {
            firstLoud = std::max(i - 2, 0);
            break;
        }
    }
    r.cueInMs = firstLoud * kBlockMs;

    // d: the blocks from the one looked at to the end of the file, itself included.
    const Db high = clampDb(r.loudness - 8), low = clampDb(r.loudness - 16);
    const int measured = int(std::min<int64_t>(blocks_, kTailBlocks));
    const int oldest = blocks_ < kTailBlocks ? 0 : tailNext_;
    // Counted in blocks back from the end. A loud block at d = 20 sets c to 13, replacing any
    // earlier value; a middling one after it at d = 10 lowers c to 10. A loud block in the last
    // seven gives 0 or less, which ends as 0.
    int c = kTailBlocks;
    for (int j = 0; j < measured; ++j) {
        const int d = measured - j;
        const Db level = tail_[size_t((oldest + j) % kTailBlocks)];
        if (level > high)
            c = d - 7;
        else if (level > low)
            c = std::min(c, d);
    }
    r.cueOutMs = std::max(c, 0) * kBlockMs;
    return r;
}

int scanBlockFrames(int32_t rate) {
    return std::clamp(rate / 10, 20, kMaxReadFrames);
}

// False only when stopped; the scan then holds just the blocks added so far.
bool scanSource(AudioSource& source, LevelScan& scan, const std::function<bool()>& stopRequested) {
    const int frames = scanBlockFrames(source.sampleRate());
    const size_t channels = size_t(source.channels());
    std::vector<Sample> block(size_t(frames) * channels);
    for (;;) {
        if (stopRequested && stopRequested()) return false;
        const int64_t at = source.position();
        if (at >= source.length()) return true;
        source.read(block);
        // The length of a compressed stream is an estimate until its end is decoded.
        const int64_t valid = std::clamp<int64_t>(source.length() - at, 0, frames);
        if (valid == 0) return true;
        // Only the valid frames are measured, so whatever lies behind them in the reused buffer
        // does not affect a short last block.
        scan.addBlock(
            measureLevel(std::span<const Sample>(block.data(), size_t(valid) * channels)));
    }
}

} // namespace kav
