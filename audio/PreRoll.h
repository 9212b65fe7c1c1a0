#pragma once
// The read pattern every file source shares: a read may start before frame 0 (after a
// seek to a negative frame) and then begins with silence, and frames past a known length
// are silence too; only what lies between comes from the data.
#include "audio/AudioSource.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace kav {

struct ReadPlan {
    int64_t lead = 0; // zero frames before frame 0
    int64_t data = 0; // frames from the data, starting at frame max(position, 0)
    // the rest of the request lies past the end and is zero
};

// Splits a read of `frames` frames starting at `position`; a negative `length` means the
// end is not known yet.
inline ReadPlan planRead(int64_t position, int64_t frames, int64_t length) {
    int64_t end = position + frames;
    if (end <= 0) return {frames, 0};
    int64_t lead = position < 0 ? -position : 0;
    int64_t first = std::max<int64_t>(position, 0);
    int64_t last = length >= 0 ? std::min(end, length) : end;
    return {lead, std::max<int64_t>(last - first, 0)};
}

// Starts a read into `out` (out.size() / channels frames) at `position`: moves the
// position on by the whole request, zeroes `out` and says where the data goes.
inline ReadPlan startRead(std::span<Sample> out, int channels, int64_t& position, int64_t length) {
    const int64_t frames = int64_t(out.size() / size_t(channels));
    const int64_t start = position;
    position += frames;
    std::fill(out.begin(), out.end(), 0);
    return planRead(start, frames, length);
}

} // namespace kav
