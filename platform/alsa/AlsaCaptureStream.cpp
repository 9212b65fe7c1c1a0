#include "platform/alsa/AlsaCaptureStream.h"

#include "platform/alsa/AlsaStreamOpen.h"

#include <cerrno>

namespace kav::platform {

AlsaCaptureStream::AlsaCaptureStream(std::string name) : name_(std::move(name)) {}

AlsaCaptureStream::~AlsaCaptureStream() {
    close();
}

PcmStreamOpen AlsaCaptureStream::open(const PcmFormat& format, PcmOpenMode mode) {
    close();
    if (!poll_.valid()) return {PcmResult::failed, 0, "no wake-up pipe for the ALSA device thread"};
    const AlsaStreamOpen opened =
        openAlsaStream(name_, SND_PCM_STREAM_CAPTURE, format, mode, 500000);
    if (opened.result != PcmResult::ok) return opened.stream();
    pcm_ = opened.pcm;
    channels_ = size_t(format.channels);
    return opened.stream();
}

void AlsaCaptureStream::start() {
    snd_pcm_prepare(pcm_);
    snd_pcm_start(pcm_);
}

void AlsaCaptureStream::drop() {
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
}

int64_t AlsaCaptureStream::read(std::span<int16_t> samples) {
    const snd_pcm_sframes_t n =
        snd_pcm_readi(pcm_, samples.data(), snd_pcm_uframes_t(samples.size() / channels_));
    if (n >= 0) return n;
    if (n == -EAGAIN) return 0;
    // An overrun (no block was free for a while) or a suspend.
    if (snd_pcm_recover(pcm_, int(n), 1) < 0) return -1;
    snd_pcm_start(pcm_);
    return 0;
}

void AlsaCaptureStream::wait(size_t frames, int timeoutMs) {
    poll_.wait(frames > 0 ? pcm_ : nullptr, timeoutMs);
}

void AlsaCaptureStream::close() {
    if (!pcm_) return;
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

} // namespace kav::platform
