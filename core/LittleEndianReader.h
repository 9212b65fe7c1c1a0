#pragma once
// Reads the little-endian fields of the system's file and message formats (.bpl records,
// the hand-over, remote commands, instance messages, RIFF headers) from a span of bytes,
// front to back. It never reads past the span: a field that does not fit reads as 0 (an
// empty span, an empty text), nothing more is read, and ok() turns false, so a decoder reads
// its whole layout and checks once at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace kav {

class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const std::byte> bytes) : bytes_(bytes) {}
    explicit LittleEndianReader(std::span<const uint8_t> bytes) : bytes_(std::as_bytes(bytes)) {}

    // False once a read ran past the end.
    bool ok() const { return ok_; }
    size_t offset() const { return at_; }
    size_t remaining() const { return bytes_.size() - at_; }

    uint8_t u8() { return uint8_t(field(1)); }
    uint16_t u16() { return uint16_t(field(2)); }
    uint32_t u32() { return uint32_t(field(4)); }
    int16_t i16() { return int16_t(u16()); }
    int32_t i32() { return int32_t(u32()); }

    // The next n bytes.
    std::span<const std::byte> bytes(size_t n) {
        if (!take(n)) return {};
        return bytes_.subspan(at_ - n, n);
    }
    bool skip(size_t n) { return take(n); }
    // Whether the next bytes are `tag` (a RIFF chunk id, a message magic); taken when they
    // are. A mismatch is not a failure.
    bool tagIs(std::string_view tag) {
        if (!ok_ || remaining() < tag.size() ||
            std::memcmp(bytes_.data() + at_, tag.data(), tag.size()) != 0)
            return false;
        at_ += tag.size();
        return true;
    }
    // A text field of `fieldBytes` bytes: its characters up to the first zero byte and at
    // most `maxChars` of them (a field's last byte may be reserved for the terminator).
    std::string_view text(size_t fieldBytes, size_t maxChars) {
        std::span<const std::byte> f = bytes(fieldBytes);
        const size_t most = std::min(f.size(), maxChars);
        const char* p = reinterpret_cast<const char*>(f.data());
        const void* zero = most == 0 ? nullptr : std::memchr(p, 0, most);
        return {p, zero ? size_t(static_cast<const char*>(zero) - p) : most};
    }

private:
    bool take(size_t n) {
        if (!ok_ || n > remaining()) {
            ok_ = false;
            return false;
        }
        at_ += n;
        return true;
    }
    uint32_t field(size_t n) {
        if (!take(n)) return 0;
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint32_t(uint8_t(bytes_[at_ - n + i])) << (8 * i);
        return v;
    }

    std::span<const std::byte> bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

} // namespace kav
