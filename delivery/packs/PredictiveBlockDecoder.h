#pragma once
// The adaptive-predictive coding of announcement audio blocks. The coded samples are a bit
// stream read most significant bit first, in groups of 8 codes: a 4-bit width w, then 8
// codes of w bits (the last group holds only the samples left). A code c is the residual
// c - 2^(w-1) added to a prediction from the last two values, whose two coefficients adapt
// after every sample. 8-bit blocks give 128 * y, 12-bit blocks 16 * y, as 16-bit samples
// at 22050 Hz.
//
// The decoder takes the coded bytes in pieces of any size (a piece may end inside a group
// or a code) and reads no byte beyond the block's last coded byte, so the caller finds the
// block's checksum byte right after what it consumed.
#include <cstddef>
#include <cstdint>
#include <span>

namespace kav {

inline constexpr int32_t kAnnouncementRate = 22050;

class PredictiveBlockDecoder {
public:
    PredictiveBlockDecoder(int64_t samples, bool twelveBit)
        : left_(samples < 0 ? 0 : samples), twelveBit_(twelveBit) {}

    struct Step {
        size_t consumed = 0; // bytes of `in` taken
        size_t produced = 0; // samples written to `out`
    };
    // Decodes until every sample is out, `in` is used up or `out` is full.
    Step decode(std::span<const uint8_t> in, std::span<int16_t> out);

    bool done() const { return left_ == 0; }
    int64_t samplesLeft() const { return left_; }
    // What the block's checksum byte must be: (125 + the sum of the bytes consumed) mod 256.
    uint8_t checksum() const { return uint8_t(sum_); }

private:
    int16_t predict(int32_t v);

    int64_t left_;
    bool twelveBit_;
    uint32_t bits_ = 0; // unread bits at the bottom
    int bitCount_ = 0;
    int width_ = 0;
    int groupLeft_ = 0; // codes left in the current group
    uint32_t sum_ = 0x7D;
    int16_t a_ = 0, b_ = 0, x1_ = 0, x2_ = 0;
};

} // namespace kav
