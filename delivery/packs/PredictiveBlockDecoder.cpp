#include "delivery/packs/PredictiveBlockDecoder.h"

#include <algorithm>

namespace kav {
namespace {

// The coder's arithmetic is 32-bit two's complement: products and sums wrap.
constexpr int32_t wrapMul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}
constexpr int32_t wrapAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

} // namespace

int16_t PredictiveBlockDecoder::predict(int32_t v) {
    const int32_t a = a_, b = b_, x1 = x1_, x2 = x2_;
    const int32_t p = wrapAdd(wrapAdd(wrapMul(b - a, x2), wrapMul(a, x1)), 128) >> 8;
    int32_t y;
    int16_t out;
    if (twelveBit_) {
        y = int16_t(uint16_t(uint32_t(wrapAdd(p, v))));
        out = int16_t(uint16_t(uint32_t(y) * 16u));
    } else {
        y = int8_t(uint8_t(uint32_t(wrapAdd(p, v))));
        out = int16_t(y * 128);
    }
    // A zero residual leaves the coefficients as they are (silence costs no division).
    if (v != 0) {
        const int32_t v2 = v * v;
        a_ = int16_t(uint16_t(uint32_t(a + wrapMul(24 * v, x1) / (x1 * x1 + v2 + 1))));
        b_ = int16_t(uint16_t(uint32_t(b + wrapMul(24 * v, x2) / (x2 * x2 + v2 + 1))));
    }
    x2_ = x1_;
    x1_ = int16_t(y);
    return out;
}

PredictiveBlockDecoder::Step PredictiveBlockDecoder::decode(std::span<const uint8_t> in,
                                                            std::span<int16_t> out) {
    size_t at = 0;
    size_t made = 0;
    // Bytes are taken one at a time as bits are needed, so none past the block is read.
    auto need = [&](int count) {
        while (bitCount_ < count) {
            if (at == in.size()) return false;
            const uint8_t byte = in[at++];
            sum_ += byte;
            bits_ = (bits_ << 8) | byte;
            bitCount_ += 8;
        }
        return true;
    };
    while (left_ > 0 && made < out.size()) {
        if (groupLeft_ == 0) {
            if (!need(4)) break;
            bitCount_ -= 4;
            width_ = int((bits_ >> bitCount_) & 15u);
            groupLeft_ = int(std::min<int64_t>(8, left_));
        }
        int32_t v = 0;
        if (width_ > 0) {
            if (!need(width_)) break;
            bitCount_ -= width_;
            const int32_t code = int32_t((bits_ >> bitCount_) & ((1u << width_) - 1));
            v = code - (int32_t(1) << (width_ - 1));
        }
        out[made++] = predict(v);
        --groupLeft_;
        --left_;
    }
    return {at, made};
}

} // namespace kav
