#include "audio/WaveOutPlayer.h"

#include "audio/SilenceSource.h"
#include "audio/dsp/Level.h"
#include "audio/dsp/PeakLimiter.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kav {
namespace {

using platform::PcmResult;
using platform::ThreadPriority;

constexpr int64_t kStopWaitMs = 5000;
constexpr int64_t kSliceMs = 1000;
// A driver that keeps blocks after a reset gets this long in total before they are freed.
constexpr int64_t kUnprepareBudgetMs = 1000;
constexpr int64_t kUnprepareRetryMs = 50;
// From the 34th completion in a row without the filler finding the queue full.
constexpr uint8_t kCompletionsBeforeBoost = 32;

// Rounds to 16 bits and saturates (the limiter keeps the chain in range; this only keeps
// a stray sample from wrapping).
void toPcm16(std::span<const Sample> in, int16_t* out) {
    for (size_t i = 0; i < in.size(); ++i) {
        const int32_t v = int32_t((int64_t(in[i]) + 8) >> 4);
        out[i] = int16_t(std::clamp(v, -32768, 32767));
    }
}

// What to say of a refused open when the device has no words of its own.
const char* openResultText(PcmResult r) {
    switch (r) {
    case PcmResult::ok:
        return "";
    case PcmResult::noDevice:
        return "no such device";
    case PcmResult::badFormat:
        return "the device refuses the format";
    case PcmResult::busy:
        return "the device is busy";
    case PcmResult::failed:
        break;
    }
    return "the device failed";
}

void measureLevels(std::span<const Sample> frames, int channels, std::array<int8_t, 8>& out) {
    for (int c = 0; c < channels && c < 8; ++c)
        out[size_t(c)] = int8_t(measureChannelLevel(frames, channels, c));
}

} // namespace

int WaveOutPlayer::framesPerBufferFor(int32_t sampleRate) {
    return std::clamp(sampleRate / 10, 20, 8192);
}

WaveOutPlayer::WaveOutPlayer(platform::PcmDeviceBackend& backend, Dispatcher& dispatcher,
                             Drive drive)
    : MessageWindow(dispatcher), backend_(backend), drive_(drive),
      filler_(*this, true, "kav-filler"), completion_(*this, false, "kav-complete"),
      source_(silence()) {}

WaveOutPlayer::~WaveOutPlayer() {
    disconnect();
    PlayerEvents quiet;
    events_ = &quiet;
    stop();
    filler_.shutdown(kStopWaitMs);
    completion_.shutdown(kStopWaitMs);
}

void WaveOutPlayer::setEvents(PlayerEvents* events, intptr_t user) {
    events_ = events ? events : &defaultEvents_;
    user_ = user;
}

void WaveOutPlayer::setGain(int32_t q24) {
    gain_.store(q24, std::memory_order_relaxed);
    if (auto s = session()) s->device->setGain(q24);
}

std::shared_ptr<WaveOutPlayer::Session> WaveOutPlayer::session() const {
    std::lock_guard lock(sessionMutex_);
    return session_;
}

int64_t WaveOutPlayer::toMs(int64_t frames) const {
    const int64_t rate = source_->sampleRate();
    return rate > 0 ? frames * 1000 / rate : 0;
}

bool WaveOutPlayer::play(SourceRef source, bool startPaused) {
    stop();
    lastOpenError_.clear();
    if (!source->ok()) {
        lastOpenError_ = "nothing to play";
        return false;
    }
    if (source->peak() > kPcmPeak) source = makeLimiter(source, kPcmPeak);

    auto s = std::make_shared<Session>();
    s->channels = std::max(1, source->channels());
    s->framesPerBuffer = framesPerBufferFor(source->sampleRate());
    s->device = backend_.makeOutputDevice(device_ - 1);
    s->device->setGain(gain());
    const platform::PcmFormat format{source->sampleRate(), s->channels};
    auto notify = [this] { bufferDone_.set(); };
    lastOpen_ = s->device->open(format, platform::PcmOpenMode::exact, notify);
    if (lastOpen_ != PcmResult::ok)
        lastOpen_ = s->device->open(format, platform::PcmOpenMode::convert, notify);
    if (lastOpen_ != PcmResult::ok) {
        lastOpenError_ = s->device->lastOpenError();
        if (lastOpenError_.empty()) lastOpenError_ = openResultText(lastOpen_);
        source_ = silence();
        return false;
    }
    const size_t perBuffer = size_t(s->channels) * size_t(s->framesPerBuffer);
    s->memory.assign(perBuffer * kBuffers, 0);
    s->work.assign(perBuffer, 0);
    for (int i = 0; i < kBuffers; ++i) {
        Entry& e = s->entries[size_t(i)];
        e.header.memory = std::span<int16_t>(s->memory.data() + perBuffer * size_t(i), perBuffer);
    }
    s->source = source;
    source_ = source;
    framesPerBuffer_ = s->framesPerBuffer;
    outChannels_ = s->channels;
    {
        std::lock_guard lock(sessionMutex_);
        session_ = s;
    }
    state_ = kOpen;
    if (startPaused) {
        s->device->pause();
        state_ |= kPaused;
    }
    position_ = source->position();
    startFiller();
    if (startPaused)
        events_->onPause(user_);
    else
        events_->onPlay(user_);
    events_->onPosition(user_, toMs(position_));
    return true;
}

void WaveOutPlayer::stop() {
    if (!(state_ & kOpen)) return;
    auto s = session();
    stopFiller();
    s->device->reset();
    // A driver may hold blocks a little after a reset; it does not get forever.
    int64_t spent = 0;
    for (Entry& e : s->entries) {
        while (e.header.queued() && spent < kUnprepareBudgetMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kUnprepareRetryMs));
            spent += kUnprepareRetryMs;
        }
    }
    // The device lets go of every block before the memory goes.
    s->device->close();
    {
        std::lock_guard lock(sessionMutex_);
        session_.reset();
    }
    s.reset();
    source_ = silence();
    state_ = 0;
    finished_ = false;
    positionChanged_ = false;
    position_ = 0;
    events_->onStop(user_);
}

void WaveOutPlayer::resume() {
    if (!(state_ & kOpen)) return;
    auto s = session();
    if (state_ & kScrub) {
        s->device->reset();
        state_ &= uint16_t(~kScrub);
        if (state_ & kPaused) s->device->pause();
        startFiller();
    }
    if (state_ & kPaused) {
        s->device->restart();
        state_ &= uint16_t(~kPaused);
    }
    events_->onPlay(user_);
}

void WaveOutPlayer::seek(int64_t frame) {
    if (!(state_ & kOpen)) return;
    auto s = session();
    stopFiller();
    s->device->reset();
    source_->seek(frame);
    position_ = source_->position();
    finished_ = false;
    positionChanged_ = false;
    if (state_ & kPaused) s->device->pause();
    if (state_ & kScrub)
        startScrubLoop();
    else
        startFiller();
    events_->onPosition(user_, toMs(position_));
}

void WaveOutPlayer::scrub() {
    if (!(state_ & kOpen)) return;
    auto s = session();
    if (state_ & kScrub) {
        if (state_ & kPaused) {
            s->device->restart();
            state_ &= uint16_t(~kPaused);
        }
        return;
    }
    stopFiller();
    s->device->reset();
    source_->seek(position_);
    startScrubLoop();
    state_ = kOpen | kScrub;
    events_->onScrub(user_);
    events_->onPosition(user_, toMs(position_));
}

void WaveOutPlayer::startScrubLoop() {
    auto s = session();
    const int quarter = (s->framesPerBuffer + 3) / 4;
    const size_t ch = size_t(s->channels);
    Entry& e = s->entries[0];
    std::span<Sample> part(s->work.data(), size_t(quarter) * ch);
    s->source->read(part);
    toPcm16(part, e.header.memory.data());
    // Repeat the quarter behind itself until the block is full.
    const size_t full = size_t(s->framesPerBuffer) * ch;
    for (size_t at = part.size(); at < full; at += part.size())
        std::copy_n(e.header.memory.data(), std::min(part.size(), full - at),
                    e.header.memory.data() + at);
    e.header.samples = full;
    e.header.loop = true;
    e.header.user = s->source->position();
    e.free = false;
    std::array<int8_t, 8> levels{};
    measureLevels(part, s->channels, levels);
    s->device->write(e.header);
    reportLevels(std::span<const int8_t>(levels.data(), std::min<size_t>(ch, 8)));
}

void WaveOutPlayer::reportLevels(std::span<const int8_t> levels) {
    events_->onLevels(user_, levels);
}

void WaveOutPlayer::startFiller() {
    auto s = session();
    for (Entry& e : s->entries) e.header.loop = false;
    if (drive_ == Drive::threads) {
        filler_.start(ThreadPriority::normal);
    } else {
        beginFill(*s);
        manualFilling_ = true;
        pump();
    }
}

void WaveOutPlayer::stopFiller() {
    if (drive_ == Drive::threads) {
        filler_.stop(kStopWaitMs);
    } else if (manualFilling_) {
        manualFilling_ = false;
        if (auto s = session()) endFill(*s);
    }
}

void WaveOutPlayer::pump() {
    auto s = session();
    if (drive_ != Drive::manual || !s || !manualFilling_) return;
    for (;;) {
        bufferDone_.reset();
        bool moved = completionStep(*s) > 0;
        bufferFreed_.reset();
        const Fill f = fillStep(*s);
        if (f == Fill::handedOver) continue;
        if (f == Fill::endOfSource) {
            if (!lastHandedFree(*s)) {
                if (moved) continue;
                return;
            }
            finished_ = true;
            manualFilling_ = false;
            post();
            return;
        }
        if (!moved) return;
    }
}

void WaveOutPlayer::Worker::run() {
    if (filler_)
        player_.fillerRun(*this);
    else
        player_.completionRun(*this);
}

void WaveOutPlayer::beginFill(Session& s) {
    for (Entry& e : s.entries) {
        e.free = true;
        e.header.clearDone();
    }
    next_ = 0;
    lastHanded_ = -1;
    nextDone_ = 0;
    completions_ = 0;
    fillerBoosted_ = false;
    boostRefused_ = false;
    completionRaised_ = false;
}

WaveOutPlayer::Fill WaveOutPlayer::fillStep(Session& s) {
    Entry& e = s.entries[size_t(next_)];
    if (!e.free.load(std::memory_order_acquire)) {
        // The device still holds the next block: the queue is full.
        completions_ = 0;
        // Once per run; a completion thread not yet up is raised on a later full queue.
        if (!completionRaised_) {
            if (int tid = completionTid_.load()) {
                completionRaised_ = true;
                platform::setThreadPriority(tid, ThreadPriority::timeCritical);
            }
        }
        if (fillerBoosted_.exchange(false) && drive_ == Drive::threads)
            platform::setThreadPriority(0, ThreadPriority::belowNormal);
        return Fill::queueFull;
    }
    const int64_t remaining = s.source->length() - s.source->position();
    if (remaining <= 0) return Fill::endOfSource;
    const int n = int(std::min<int64_t>(remaining, s.framesPerBuffer));
    const size_t samples = size_t(n) * size_t(s.channels);
    std::span<Sample> block(s.work.data(), samples);
    s.source->read(block);
    toPcm16(block, e.header.memory.data());
    e.channels = uint8_t(s.channels);
    measureLevels(block, s.channels, e.levels);
    e.header.samples = samples;
    e.header.user = s.source->position();
    e.free.store(false, std::memory_order_release);
    s.device->write(e.header);
    lastHanded_ = next_;
    next_ = (next_ + 1) % kBuffers;
    return Fill::handedOver;
}

bool WaveOutPlayer::lastHandedFree(Session& s) const {
    return lastHanded_ < 0 || s.entries[size_t(lastHanded_)].free.load(std::memory_order_acquire);
}

int WaveOutPlayer::completionStep(Session& s) {
    int count = 0;
    for (;;) {
        Entry& e = s.entries[size_t(nextDone_)];
        if (e.free.load(std::memory_order_acquire) || !e.header.done()) break;
        position_.store(e.header.user, std::memory_order_release);
        {
            std::lock_guard lock(levelsMutex_);
            levelChannels_ = e.channels;
            levels_ = e.levels;
        }
        e.free.store(true, std::memory_order_release);
        bufferFreed_.set();
        if (completions_.fetch_add(1) > kCompletionsBeforeBoost && !fillerBoosted_ &&
            !boostRefused_) {
            // Only a raise that took is undone later; without the right to raise, the
            // filler keeps its normal priority instead of ending below it.
            if (int tid = fillerTid_.load()) {
                if (platform::setThreadPriority(tid, ThreadPriority::timeCritical))
                    fillerBoosted_ = true;
                else
                    boostRefused_ = true;
            }
        }
        positionChanged_ = true;
        post();
        nextDone_ = (nextDone_ + 1) % kBuffers;
        ++count;
    }
    return count;
}

void WaveOutPlayer::endFill(Session& s) {
    if (drive_ == Drive::threads) completion_.stop(kStopWaitMs);
    s.device->reset();
}

void WaveOutPlayer::fillerRun(Worker& thread) {
    auto s = session();
    if (!s) return;
    fillerTid_ = platform::currentThreadId();
    beginFill(*s);
    completion_.start(ThreadPriority::normal);
    while (!thread.stopRequested()) {
        bufferFreed_.reset();
        const Fill f = fillStep(*s);
        if (f == Fill::handedOver) continue;
        if (f == Fill::queueFull) {
            thread.waitStopOr(bufferFreed_, kSliceMs);
            continue;
        }
        // End of the source: wait until the device has played the last block.
        while (!thread.stopRequested()) {
            bufferFreed_.reset();
            if (lastHandedFree(*s)) break;
            thread.waitStopOr(bufferFreed_, kSliceMs);
        }
        if (!thread.stopRequested()) {
            finished_ = true;
            post();
        }
        break;
    }
    endFill(*s);
    fillerTid_ = 0;
}

void WaveOutPlayer::completionRun(Worker& thread) {
    auto s = session();
    if (!s) return;
    completionTid_ = platform::currentThreadId();
    while (!thread.stopRequested()) {
        thread.waitStopOr(bufferDone_, kSliceMs);
        bufferDone_.reset();
        completionStep(*s);
    }
    completionTid_ = 0;
}

void WaveOutPlayer::onMessage() {
    if (finished_) {
        events_->onPosition(user_, toMs(source_->length()));
        stop();
    } else if (positionChanged_.exchange(false)) {
        events_->onPosition(user_, toMs(position_));
        std::array<int8_t, 8> levels;
        size_t n;
        {
            std::lock_guard lock(levelsMutex_);
            levels = levels_;
            n = std::min<size_t>(levelChannels_, 8);
        }
        reportLevels(std::span<const int8_t>(levels.data(), n));
    }
}

} // namespace kav
