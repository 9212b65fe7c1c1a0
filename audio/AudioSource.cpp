/*
 * Holds the format checks shared by the constructor and by decoders that call setFormat later.
 * Unusable values are replaced, so code that divides by the rate or channel count does not meet a
 * zero.
 */
#include "audio/AudioSource.h"

namespace kav {

AudioSource::AudioSource(int32_t sampleRate, int channels, int32_t peak)
    : sampleRate_(sampleRate), peak_(peak), channels_(uint8_t(channels)) {
    setFormat(sampleRate, channels);
}

void AudioSource::setFormat(int32_t sampleRate, int channels) {
    sampleRate_ = sampleRate;
    channels_ = uint8_t(channels);
    // badFormat is only set here, not cleared: a later call with good values leaves the status as
    // it was.
    if (sampleRate <= 0) {
        sampleRate_ = 44100;
        status_ = SourceStatus::badFormat;
    }
    // Tested on the int, since 256 would be stored as 0 in the uint8_t.
    if (channels <= 0 || channels > 255) {
        channels_ = 1;
        status_ = SourceStatus::badFormat;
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
