#include "platform/alsa/AlsaStreamOpen.h"

#include <cerrno>

namespace kav::platform {
namespace {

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

} // namespace

PcmResult openAlsaStream(const std::string& name, snd_pcm_stream_t direction,
                         const PcmFormat& format, PcmOpenMode mode, unsigned latencyUs,
                         snd_pcm_t*& pcm, snd_pcm_uframes_t* periodFrames, std::string* error) {
    pcm = nullptr;
    auto fail = [&](PcmResult r, const std::string& why) {
        if (error) *error = why;
        return r;
    };
    if (name.empty()) return fail(PcmResult::noDevice, "no such ALSA device");
    const std::string formatText =
        std::to_string(format.sampleRate) + " Hz, " + std::to_string(format.channels) + " channels";
    if (!pcmFormatSupported(format)) return fail(PcmResult::badFormat, "cannot play " + formatText);
    snd_pcm_t* opened = nullptr;
    int err = snd_pcm_open(&opened, name.c_str(), direction, SND_PCM_NONBLOCK);
    if (err < 0) return fail(alsaResult(err), "ALSA device \"" + name + "\": " + snd_strerror(err));
    err = snd_pcm_set_params(opened, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                             unsigned(format.channels), unsigned(format.sampleRate),
                             mode == PcmOpenMode::convert ? 1 : 0, latencyUs);
    snd_pcm_uframes_t bufferSize = 0;
    if (err >= 0 && periodFrames) err = snd_pcm_get_params(opened, &bufferSize, periodFrames);
    if (err < 0) {
        snd_pcm_close(opened);
        // The device was there, so a refusal here is about the format.
        return fail(err == -EBUSY ? PcmResult::busy : PcmResult::badFormat,
                    "ALSA device \"" + name + "\" cannot play " + formatText + ": " +
                        snd_strerror(err));
    }
    if (error) error->clear();
    pcm = opened;
    return PcmResult::ok;
}

} // namespace kav::platform
