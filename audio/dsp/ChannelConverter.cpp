/*
 * Passes frames from the input through buffer_ in pieces of at most kMaxReadFrames, rearranging
 * the channels without mixing or scaling them. convertChannels() decides whether a converter is
 * put in at all.
 */
#include "audio/dsp/ChannelConverter.h"

#include <algorithm>

namespace kav {

// The input is copied into the base, not moved, because the size of buffer_ is still taken from it
// afterwards.
ChannelConverter::ChannelConverter(SourceRef input, int channels)
    : FilterSource(input, input->sampleRate(), channels, input->peak()),
      buffer_(size_t(input->channels()) * kMaxReadFrames) {}

void ChannelConverter::skip(int64_t frames) {
    if (!ok()) return;
    for (; frames > 0; frames -= kMaxReadFrames)
        input_->skip(std::min<int64_t>(frames, kMaxReadFrames));
}

void ChannelConverter::read(std::span<Sample> out) {
    if (!ok()) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    const size_t inCh = size_t(input_->channels()), outCh = size_t(channels());
    size_t frames = out.size() / outCh;
    Sample* dst = out.data();
    while (frames > 0) {
        const size_t n = std::min<size_t>(frames, kMaxReadFrames);
        // Asks for just the n frames about to be output, so the input never runs ahead and the
        // inherited position() needs no correction.
        input_->read(std::span(buffer_.data(), n * inCh));
        const Sample* src = buffer_.data();
        if (inCh == 1 && outCh == 2) {
            for (size_t i = 0; i < n; ++i) dst[2 * i] = dst[2 * i + 1] = src[i];
        } else if (inCh == 2 && outCh == 1) {
            for (size_t i = 0; i < n; ++i) dst[i] = src[2 * i];
        } else {
            // With 2 channels in and 4 out, the outputs take input channels 0, 1, 1, 1.
            for (size_t i = 0; i < n; ++i)
                for (size_t c = 0; c < outCh; ++c)
                    dst[i * outCh + c] = src[i * inCh + std::min(c, inCh - 1)];
        }
        dst += n * outCh;
        frames -= n;
    }
}

SourceRef convertChannels(SourceRef source, int channels) {
    if (!source->ok()) return source;
    const int from = source->channels();
    if (!((from == 1 && channels == 2) || (from == 2 && channels == 1))) return source;
    return SourceRef::make<ChannelConverter>(std::move(source), channels);
}

} // namespace kav
