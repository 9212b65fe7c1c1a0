/*
 * Holds what sources share wherever their samples come from: the format checks, a skip built on
 * read() and the status names. The constructor and decoders that learn their format late both go
 * through setFormat, so the stored rate and channel count stay above zero and can be divided by.
 */
#include "audio/AudioSource.h"

#include <algorithm>
#include <vector>

namespace kav {

AudioSource::AudioSource(int32_t sampleRate, int channels, int32_t peak)
    : sampleRate_(sampleRate), peak_(peak), channels_(uint8_t(channels)) {
    setFormat(sampleRate, channels);
}

void AudioSource::setFormat(int32_t sampleRate, int channels) {
    sampleRate_ = sampleRate;
    channels_ = uint8_t(channels);
    if (sampleRate <= 0) {
        sampleRate_ = 44100;
        status_ = SourceStatus::badFormat;
    }
    // Above 255 the count would wrap in the uint8_t, 256 becoming 0.
    if (channels <= 0 || channels > 255) {
        channels_ = 1;
        status_ = SourceStatus::badFormat;
    }
}

void AudioSource::skip(int64_t frames) {
    // Cut to kMaxReadFrames, as every reader of sources does.
    std::vector<Sample> scratch(
        size_t(std::min<int64_t>(std::max<int64_t>(frames, 0), kMaxReadFrames)) *
        size_t(channels()));
    // 20000 frames become reads of 8192, 8192 and 3616.
    while (frames > 0) {
        const int64_t n = std::min<int64_t>(frames, kMaxReadFrames);
        read(std::span<Sample>(scratch.data(), size_t(n) * size_t(channels())));
        frames -= n;
    }
}

std::string_view sourceStatusName(SourceStatus status) {
    switch (status) {
    case SourceStatus::ok: return "ok";
    case SourceStatus::placeholder: return "placeholder";
    case SourceStatus::inputFailed: return "inputFailed";
    case SourceStatus::badFormat: return "badFormat";
    case SourceStatus::notOpened: return "notOpened";
    case SourceStatus::codecFailed: return "codecFailed";
    }
    return "unknown";
}

} // namespace kav
