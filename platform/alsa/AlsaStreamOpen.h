#pragma once
// Opening an ALSA PCM the way both the playback and the capture device need it.
#include "platform/PcmDevice.h"

#include <alsa/asoundlib.h>

#include <string>

namespace kav::platform {

// Opens `name` (empty: never opens) non-blocking for 16-bit interleaved samples in
// `format`, with about `latencyUs` of buffer inside ALSA. On success `pcm` holds the
// stream, which the caller closes, and `periodFrames`, when given, its period. On failure
// `error`, when given, says why in ALSA's words.
PcmResult openAlsaStream(const std::string& name, snd_pcm_stream_t direction,
                         const PcmFormat& format, PcmOpenMode mode, unsigned latencyUs,
                         snd_pcm_t*& pcm, snd_pcm_uframes_t* periodFrames = nullptr,
                         std::string* error = nullptr);

} // namespace kav::platform
