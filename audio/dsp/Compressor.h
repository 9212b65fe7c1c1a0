#pragma once
// Block compressor: the gain follows each 45 ms block's level through a table set by a
// threshold and a ratio, with one block of look-ahead, fast attack and slow release.
#include "audio/dsp/BlockFilter.h"
#include "core/Db.h"

#include <array>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr int kCompressorRatioCount = 7;

// "1:1", "3:2", "2:1", "3:1", "4:1", "5:1", "Limit" for indexes 0..6; empty otherwise.
std::string_view compressorRatioLabel(int index);
// Amplitude factor per dB above the threshold for indexes 1..6; 1 for anything else.
double compressorSlope(int index);

class Compressor final : public BlockFilter {
public:
    // `ratioIndex` 1..6 (see compressorSlope).
    Compressor(SourceRef input, Db threshold, int ratioIndex);

    // Q24 gain for a block level of -128..127 dB.
    int32_t gainFor(int level) const;
    static std::array<int32_t, 256> gainTable(Db threshold, int ratioIndex);

private:
    void start() override;
    void nextBlock() override;
    void emit(Sample* out, size_t from, size_t frames) override;
    // Reads the look-ahead block and sets the ramp toward its target.
    void readAhead();

    std::array<int32_t, 256> table_;
    std::vector<Sample> blocks_[2];
    int current_ = 0;
    int32_t gain_ = 0, step_ = 0, previousTarget_ = 0;
};

// A Compressor for ratio indexes 1..6; index 0 (1:1), an index out of range or a source
// that is not ok gives the source itself.
SourceRef makeCompressor(SourceRef source, Db threshold, int ratioIndex);

} // namespace kav
