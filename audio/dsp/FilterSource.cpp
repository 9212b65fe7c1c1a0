/*
 * Wraps an input source, carrying over its format and its failure, and sizes filter blocks from
 * the sample rate.
 */
#include "audio/dsp/FilterSource.h"

#include <algorithm>

namespace kav {

FilterSource::FilterSource(SourceRef input)
    : FilterSource(input, input->sampleRate(), input->channels(), input->peak()) {}

FilterSource::FilterSource(SourceRef input, int32_t sampleRate, int channels, int32_t peak)
    : AudioSource(sampleRate, channels, peak), input_(std::move(input)) {
    if (!input_->ok()) setStatus(SourceStatus::inputFailed);
}

int blockFramesAt(int32_t rate, int divisor, int lo, int hi) {
    // A rate of 44100 with divisor 35 and limits 20..8192 gives 1260.
    return int(std::clamp<int64_t>(rate / divisor, lo, hi));
}

} // namespace kav
