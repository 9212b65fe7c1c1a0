#pragma once
// Writes the little-endian fields of the system's file and message formats into a buffer
// the caller sized for the layout, front to back. A field that does not fit is not written
// and ok() turns false; nothing is written past the buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace kav {

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::span<std::byte> out) : out_(out) {}
    explicit LittleEndianWriter(std::span<uint8_t> out) : out_(std::as_writable_bytes(out)) {}

    // False once a field did not fit.
    bool ok() const { return ok_; }
    size_t offset() const { return at_; }

    void u8(uint8_t v) { field(v, 1); }
    void u16(uint16_t v) { field(v, 2); }
    void u32(uint32_t v) { field(v, 4); }
    void i32(int32_t v) { u32(uint32_t(v)); }

    void bytes(std::span<const std::byte> in) {
        if (std::byte* p = take(in.size()); p && !in.empty()) std::memcpy(p, in.data(), in.size());
    }
    // Characters as they are: a chunk id, a magic, a name.
    void chars(std::string_view text) { bytes(std::as_bytes(std::span(text.data(), text.size()))); }
    void zeros(size_t n) {
        if (std::byte* p = take(n)) std::fill_n(p, n, std::byte{0});
    }
    // A text field of `fieldBytes` bytes: at most `maxChars` characters, zeros after them.
    void text(std::string_view text, size_t fieldBytes, size_t maxChars) {
        std::byte* p = take(fieldBytes);
        if (!p) return;
        const size_t n = std::min({text.size(), maxChars, fieldBytes});
        if (n > 0) std::memcpy(p, text.data(), n);
        std::fill(p + n, p + fieldBytes, std::byte{0});
    }

private:
    std::byte* take(size_t n) {
        if (!ok_ || n > out_.size() - at_) {
            ok_ = false;
            return nullptr;
        }
        at_ += n;
        return out_.data() + (at_ - n);
    }
    void field(uint32_t v, size_t n) {
        if (std::byte* p = take(n))
            for (size_t i = 0; i < n; ++i) p[i] = std::byte(uint8_t(v >> (8 * i)));
    }

    std::span<std::byte> out_;
    size_t at_ = 0;
    bool ok_ = true;
};

} // namespace kav
