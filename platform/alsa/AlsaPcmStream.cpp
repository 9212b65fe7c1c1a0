#include "platform/alsa/AlsaPcmStream.h"

#include "platform/alsa/AlsaStreamOpen.h"

#include <cerrno>

namespace kav::platform {
namespace {

// Short enough that volume changes are heard at once, long enough to ride out a busy PC
// (the real depth is the players' own queue of blocks).
constexpr unsigned kLatencyUs = 200000;

} // namespace

AlsaPcmStream::AlsaPcmStream(std::string name) : name_(std::move(name)) {}

AlsaPcmStream::~AlsaPcmStream() {
    close();
}

PcmStreamOpen AlsaPcmStream::open(const PcmFormat& format, PcmOpenMode mode) {
    close();
    if (!poll_.valid()) return {PcmResult::failed, 0, "no wake-up pipe for the ALSA device thread"};
    const AlsaStreamOpen opened =
        openAlsaStream(name_, SND_PCM_STREAM_PLAYBACK, format, mode, kLatencyUs);
    if (opened.result != PcmResult::ok) return opened.stream();
    pcm_ = opened.pcm;
    channels_ = size_t(format.channels);
    periodFrames_ = opened.periodFrames;
    canPause_ = opened.canPause;
    underruns_ = 0;
    return opened.stream();
}

int64_t AlsaPcmStream::delayFrames() {
    snd_pcm_sframes_t delay = 0;
    if (!pcm_ || snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) return 0;
    return int64_t(delay);
}

int64_t AlsaPcmStream::write(std::span<const int16_t> samples) {
    // Once more after a recovery, which leaves the stream ready for data.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const snd_pcm_sframes_t n =
            snd_pcm_writei(pcm_, samples.data(), snd_pcm_uframes_t(samples.size() / channels_));
        if (n >= 0) return n;
        if (n == -EAGAIN) return 0;
        if (n == -EPIPE) underruns_.fetch_add(1, std::memory_order_relaxed);
        if (snd_pcm_recover(pcm_, int(n), 1) < 0) {
            snd_pcm_prepare(pcm_);
            return -1;
        }
    }
    return 0;
}

void AlsaPcmStream::pause(bool hold) {
    if (hold) {
        if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) return;
        // Without hardware pause the few hundred ms inside ALSA are dropped; the blocks
        // stay queued, so nothing the owner handed over is lost.
        if (!canPause_ || snd_pcm_pause(pcm_, 1) < 0) drop();
    } else if (snd_pcm_state(pcm_) == SND_PCM_STATE_PAUSED && snd_pcm_pause(pcm_, 0) < 0) {
        snd_pcm_prepare(pcm_);
    }
}

void AlsaPcmStream::drop() {
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
}

void AlsaPcmStream::wait(size_t frames, int timeoutMs) {
    poll_.wait(frames > 0 ? pcm_ : nullptr, timeoutMs);
}

void AlsaPcmStream::close() {
    if (!pcm_) return;
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

} // namespace kav::platform
