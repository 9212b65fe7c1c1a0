/*
 * Runs one output device and the 16-bit memory its blocks point into, and carries what the audio
 * threads report over to the player. One mutex guards the post callback, the levels and the frame
 * clock, so a reader gets values from a single update. Opening, allocating and closing take no
 * lock and leave their order to the caller.
 */
#include "audio/WaveOutSession.h"

#include <algorithm>

#include "audio/dsp/Level.h"

namespace kav {

WaveOutSession::WaveOutSession(std::shared_ptr<platform::PcmDevice> device, int channels,
                               int framesPerBuffer, std::function<void()> post)
    : device_(std::move(device)), channels_(channels), framesPerBuffer_(framesPerBuffer),
      post_(std::move(post)) {}

WaveOutSession::~WaveOutSession() {
    closeDevice();
}

platform::PcmResult WaveOutSession::open(const platform::PcmFormat& format,
                                         platform::PcmOpenMode mode) {
    // The callback copies the shared pointer to the event and not this session, so a late
    // notification still finds a live event.
    const platform::PcmResult r = device_->open(format, mode, [done = bufferDone] { done->set(); });
    open_ = r == platform::PcmResult::ok;
    return r;
}

void WaveOutSession::allocateBlocks() {
    const size_t perBuffer = samplesPerBuffer();
    memory_.assign(perBuffer * kBlocks, 0);
    for (size_t i = 0; i < size_t(kBlocks); ++i)
        blocks[i].header.memory = std::span<int16_t>(memory_.data() + perBuffer * i, perBuffer);
}

void WaveOutSession::closeDevice() {
    if (!open_) return;
    open_ = false;
    device_->close();
}

void WaveOutSession::post() {
    std::lock_guard lock(mutex_);
    if (post_) post_();
}

// Waits for a post() that is inside the callback, since both hold the mutex; after this returns
// the callback is not called again. The callback itself must not call a method that locks this
// mutex.
void WaveOutSession::cutPost() {
    std::lock_guard lock(mutex_);
    post_ = nullptr;
}

void WaveOutSession::setLevels(uint8_t channels, const std::array<int8_t, 8>& levels) {
    std::lock_guard lock(mutex_);
    levels_.channels = channels;
    levels_.values = levels;
}

WaveOutSession::Levels WaveOutSession::levels() const {
    std::lock_guard lock(mutex_);
    return levels_;
}

void WaveOutSession::startClock(int64_t atMs) {
    std::lock_guard lock(mutex_);
    played_ = PlayedFrames{0, atMs};
    finished_ = 0;
}

void WaveOutSession::blockPlayed(int64_t frames, int64_t unheard, int64_t atMs) {
    std::lock_guard lock(mutex_);
    finished_ += frames;
    // With 4096 frames back and 1000 unheard the clock shows 3096; an unheard count of 5000 is
    // clamped to 4096 and gives 0.
    played_ = PlayedFrames{finished_ - std::clamp<int64_t>(unheard, 0, finished_), atMs};
}

std::optional<PlayedFrames> WaveOutSession::playedFrames() const {
    std::lock_guard lock(mutex_);
    return played_;
}

int64_t WaveOutSession::framesFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void WaveOutSession::measureLevels(std::span<const Sample> frames, int channels,
                                   std::array<int8_t, 8>& out) {
    for (int c = 0; c < channels && c < 8; ++c)
        out[size_t(c)] = int8_t(measureChannelLevel(frames, channels, c));
}

} // namespace kav
