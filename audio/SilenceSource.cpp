/*
 * Answers reads with zeros and carries a status, so a caller can treat a failed open like other
 * audio.
 */
#include "audio/SilenceSource.h"

#include <algorithm>

namespace kav {

SilenceSource::SilenceSource(SourceStatus status) : AudioSource(11025, 1, kWidePeak) {
    setStatus(status);
}

void SilenceSource::read(std::span<Sample> out) { std::fill(out.begin(), out.end(), 0); }

} // namespace kav
