#include "audio/mp3/Mp3Reservoir.h"

#include <algorithm>
#include <cstring>

namespace kav {

bool Mp3Reservoir::skip(int mainDataBegin, int bytes) {
    const int n = std::min(bytes, kKeep);
    const bool usable = mainDataBegin <= held_;
    held_ = (usable ? mainDataBegin : std::min(held_, kKeep - n)) + n;
    stale_ = true;
    return usable;
}

const uint8_t* Mp3Reservoir::add(int mainDataBegin, std::span<const uint8_t> data) {
    if (stale_) std::memset(buffer_, 0, size_t(held_));
    stale_ = false;
    const int n = int(std::min(data.size(), size_t(kKeep)));
    const bool usable = mainDataBegin <= held_;
    // Keep what this frame or a later one can reach back to, then append.
    const int keep = usable ? mainDataBegin : std::min(held_, kKeep - n);
    std::memmove(buffer_, buffer_ + held_ - keep, size_t(keep));
    std::memcpy(buffer_ + keep, data.data(), size_t(n));
    held_ = keep + n;
    // Bits read past the data see zeros rather than an older frame.
    std::memset(buffer_ + held_, 0, std::min(size_t(kSize - held_), size_t(2048)));
    return usable ? buffer_ : nullptr;
}

} // namespace kav
