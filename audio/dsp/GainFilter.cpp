/*
 * Scales the input's samples in place by per-channel gains fixed at construction, and can remove a
 * file on destruction.
 */
#include "audio/dsp/GainFilter.h"

#include "audio/dsp/DbGain.h"
#include "audio/dsp/GainRamp.h"

#include <algorithm>
#include <system_error>

namespace kav {

GainFilter::GainFilter(SourceRef input, Db left, Db right, std::filesystem::path deleteWhenDone)
    : FilterSource(std::move(input)), left_(dbGain(clampDb(left))), right_(dbGain(clampDb(right))),
      deleteWhenDone_(std::move(deleteWhenDone)) {}

GainFilter::~GainFilter() {
    if (deleteWhenDone_.empty()) return;
    input_.reset(); // closes the file before it goes
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove(deleteWhenDone_, ec);
}

void GainFilter::read(std::span<Sample> out) {
    if (!ok()) {
        // A failed source still fills the whole buffer, so the caller gets silence, not stale
        // samples.
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    input_->read(out);
    applyChannelGains(out.data(), out.size() / size_t(channels()), channels(), left_, right_);
}

} // namespace kav
