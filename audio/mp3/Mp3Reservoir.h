#pragma once
// The bit reservoir: main data of a frame may begin in earlier frames, so the tail of the
// main data seen so far is kept.
#include <cstddef>
#include <cstdint>
#include <span>

namespace kav {

class Mp3Reservoir {
public:
    // Appends a frame's main data. When it begins `mainDataBegin` bytes back and that many
    // are held, returns where its main data starts (the buffer is padded so that a bit
    // reader may run several kilobytes past it); otherwise the frame cannot be decoded and
    // nullptr is returned.
    const uint8_t* add(int mainDataBegin, std::span<const uint8_t> mainData);
    // The same bookkeeping for a frame passed over undecoded (its bytes are not kept);
    // true when it could have been decoded. What is held reads as zeros afterwards.
    bool skip(int mainDataBegin, int mainDataBytes);
    void clear() { held_ = 0; }
    int held() const { return held_; }

private:
    static constexpr int kKeep = 4096; // far more than the 511 bytes a frame may reach back
    static constexpr int kSize = 12288;
    uint8_t buffer_[kSize] = {};
    int held_ = 0;
    bool stale_ = false; // frames were skipped: the bytes held are not theirs
};

} // namespace kav
