/*
 * Opens and configures an ALSA PCM for either direction and reports the outcome in one struct.
 * Cheap checks on the name and format come first, then the open, then the parameters. A failure at
 * any step returns a result code with a readable reason and leaves no handle open; on success the
 * handle passes to the caller.
 */
#include "platform/alsa/AlsaStreamOpen.h"

#include <cerrno>

namespace kav::platform {
namespace {

// Takes ALSA's negative errno values. EAGAIN counts as busy because a non-blocking open can return
// it for a device in use.
PcmResult alsaResult(int error) {
    switch (-error) {
    case 0:
        return PcmResult::ok;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return PcmResult::noDevice;
    case EBUSY:
    case EAGAIN:
        return PcmResult::busy;
    case EINVAL:
        return PcmResult::badFormat;
    default:
        return PcmResult::failed;
    }
}

AlsaStreamOpen refused(PcmResult result, std::string why) {
    AlsaStreamOpen r;
    r.result = result;
    r.error = std::move(why);
    return r;
}

} // namespace

AlsaStreamOpen openAlsaStream(const std::string& name, snd_pcm_stream_t direction,
                              const PcmFormat& format, PcmOpenMode mode, unsigned latencyUs) {
    if (name.empty()) return refused(PcmResult::noDevice, "no such ALSA device");
    const std::string formatText =
        std::to_string(format.sampleRate) + " Hz, " + std::to_string(format.channels) + " channels";
    if (!pcmFormatSupported(format))
        return refused(PcmResult::badFormat, "cannot play " + formatText);
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, name.c_str(), direction, SND_PCM_NONBLOCK);
    if (err < 0)
        return refused(alsaResult(err), "ALSA device \"" + name + "\": " + snd_strerror(err));
    // The flag after the rate lets ALSA resample; it is set only in convert mode, so otherwise the
    // device itself has to accept the rate.
    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                             unsigned(format.channels), unsigned(format.sampleRate),
                             mode == PcmOpenMode::convert ? 1 : 0, latencyUs);
    snd_pcm_uframes_t bufferSize = 0, periodSize = 0;
    // Skipped after a failed setup, so that one branch below closes the handle for both calls and
    // reports the first error.
    if (err >= 0) err = snd_pcm_get_params(pcm, &bufferSize, &periodSize);
    if (err < 0) {
        snd_pcm_close(pcm);
        // The device was there, so a refusal here is about the format.
        return refused(err == -EBUSY ? PcmResult::busy : PcmResult::badFormat,
                       "ALSA device \"" + name + "\" cannot play " + formatText + ": " +
                           snd_strerror(err));
    }
    snd_pcm_hw_params_t* hw;
    // Stack memory that lasts until the function returns, so there is nothing to free.
    snd_pcm_hw_params_alloca(&hw);
    AlsaStreamOpen r;
    r.pcm = pcm;
    r.result = PcmResult::ok;
    r.periodFrames = periodSize;
    // A failed query only means no hardware pause; the open still succeeds.
    r.canPause = snd_pcm_hw_params_current(pcm, hw) >= 0 && snd_pcm_hw_params_can_pause(hw);
    return r;
}

} // namespace kav::platform
