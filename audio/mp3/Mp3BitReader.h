#pragma once
// MSB-first bit reader over a buffer that has at least 8 readable bytes past any position
// it is asked about (the decoder's buffers carry that padding), so peeks need no checks.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kav {

class Mp3BitReader {
public:
    Mp3BitReader(const uint8_t* data, size_t bitPosition) : data_(data), pos_(bitPosition) {}

    // The next n bits (1..32) without consuming them.
    uint32_t peek(int n) const { return uint32_t(window() >> (64 - n)); }
    void skip(int n) { pos_ += size_t(n); }
    uint32_t read(int n) {
        if (n == 0) return 0;
        uint32_t v = peek(n);
        pos_ += size_t(n);
        return v;
    }
    bool bit() { return read(1) != 0; }
    size_t position() const { return pos_; }
    const uint8_t* data() const { return data_; }
    void setPosition(size_t pos) { pos_ = pos; }
    // 57 or more valid bits starting at the current position, left aligned.
    uint64_t window() const {
        uint64_t v;
        std::memcpy(&v, data_ + (pos_ >> 3), 8);
        v = __builtin_bswap64(v);
        return v << (pos_ & 7);
    }

private:
    const uint8_t* data_;
    size_t pos_;
};

} // namespace kav
