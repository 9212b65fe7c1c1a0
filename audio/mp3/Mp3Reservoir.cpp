#include "audio/mp3/Mp3Reservoir.h"

#include <algorithm>
#include <cstring>

namespace kav {

const uint8_t* Mp3Reservoir::add(int mainDataBegin, std::span<const uint8_t> data) {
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
