#pragma once
// Opening an ALSA PCM the way both the playback and the capture stream need it, with all
// an opener needs to know in one answer.
#include "platform/PcmStream.h"

#include <alsa/asoundlib.h>

#include <string>

namespace kav::platform {

struct AlsaStreamOpen {
    snd_pcm_t* pcm = nullptr; // the stream, which the caller closes; null on failure
    PcmResult result = PcmResult::failed;
    size_t periodFrames = 0;
    bool canPause = false; // the hardware holds its place on pause
    std::string error;     // why it failed, with ALSA's own words; empty on success

    // The part of the answer a device passes on.
    PcmStreamOpen stream() const { return {result, periodFrames, error}; }
};

// Opens `name` (empty: never opens) non-blocking for 16-bit interleaved samples in
// `format`, with about `latencyUs` of buffer inside ALSA.
AlsaStreamOpen openAlsaStream(const std::string& name, snd_pcm_stream_t direction,
                              const PcmFormat& format, PcmOpenMode mode, unsigned latencyUs);

} // namespace kav::platform
