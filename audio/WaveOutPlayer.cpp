#include "audio/WaveOutPlayer.h"

#include "audio/SampleConvert.h"
#include "audio/SilenceSource.h"
#include "audio/dsp/PeakLimiter.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kav {
namespace {

using platform::PcmResult;

// A driver that keeps blocks after a reset gets this long in total before they are freed.
constexpr int64_t kUnprepareBudgetMs = 1000;
constexpr int64_t kUnprepareRetryMs = 50;
// How long a detach waits for a filler inside a source read.
constexpr int64_t kDetachWaitMs = 1000;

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

} // namespace

int WaveOutPlayer::framesPerBufferFor(int32_t sampleRate) {
    // 44100 Hz gives 4410 frames, and 100 Hz is lifted from 10 to 20. Above 81920 Hz blocks get
    // shorter than 100 ms: 96000 Hz gets 8192 frames, about 85 ms.
    return std::clamp(sampleRate / 10, 20, 8192);
}

WaveOutPlayer::WaveOutPlayer(platform::PcmDeviceBackend& backend, Dispatcher& dispatcher,
                             Drive drive)
    : MessageWindow(dispatcher), backend_(backend), drive_(drive),
      completion_(std::make_shared<WaveOutCompletion>()), filler_(completion_), source_(silence()) {
}

WaveOutPlayer::~WaveOutPlayer() {
    disconnect();
    PlayerEvents quiet;
    events_ = &quiet;
    stop();
    // stop() has ended both threads or given them up; these only make sure of it.
    filler_.stop(kStopWaitMs);
    completion_->stop(kStopWaitMs);
}

void WaveOutPlayer::setEvents(PlayerEvents* events, intptr_t user) {
    // Null selects the built-in handler that does nothing, so events_ can be called without a
    // check.
    events_ = events ? events : &defaultEvents_;
    user_ = user;
}

void WaveOutPlayer::setGain(int32_t q24) {
    gain_.store(q24, std::memory_order_relaxed);
    if (auto s = session()) s->device().setGain(q24);
}

std::shared_ptr<WaveOutSession> WaveOutPlayer::session() const {
    std::lock_guard lock(sessionMutex_);
    return session_;
}

bool WaveOutPlayer::finished() const {
    auto s = session();
    return s && s->finished.load(std::memory_order_acquire);
}

int64_t WaveOutPlayer::position() const {
    auto s = session();
    return s ? s->position.load(std::memory_order_acquire) : 0;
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

    auto device = backend_.makeOutputDevice(device_ - 1);
    device->setGain(gain());
    const int channels = std::max(1, source->channels());
    auto s = std::make_shared<WaveOutSession>(
        std::move(device), channels, framesPerBufferFor(source->sampleRate()), [this] { post(); });
    const platform::PcmFormat format{source->sampleRate(), channels};
    lastOpen_ = s->open(format, platform::PcmOpenMode::exact);
    if (lastOpen_ != PcmResult::ok) lastOpen_ = s->open(format, platform::PcmOpenMode::convert);
    if (lastOpen_ != PcmResult::ok) {
        lastOpenError_ = s->device().lastOpenError();
        if (lastOpenError_.empty()) lastOpenError_ = openResultText(lastOpen_);
        source_ = silence();
        return false;
    }
    s->allocateBlocks();
    ++opens_;
    s->clock = clock_;
    source_ = source;
    framesPerBuffer_ = s->framesPerBuffer();
    outChannels_ = s->channels();
    s->position = source->position();
    {
        std::lock_guard lock(sessionMutex_);
        session_ = s;
    }
    state_ = kOpen;
    if (startPaused) {
        s->device().pause();
        state_ |= kPaused;
    } else if (clock_) {
        s->startClock(clock_->nowMs());
    }
    startFiller();
    if (startPaused)
        events_->onPause(user_);
    else
        events_->onPlay(user_);
    events_->onPosition(user_, toMs(position()));
    return true;
}

void WaveOutPlayer::stop(int64_t waitMs) {
    if (!(state_ & kOpen)) return;
    auto s = session();
    s->cutPost();
    if (stopFiller(waitMs)) {
        s->device().reset();
        // A driver may hold blocks a little after a reset; it does not get forever.
        int64_t spent = 0;
        for (WaveOutSession::Block& b : s->blocks) {
            while (b.header.queued() && spent < std::min(kUnprepareBudgetMs, waitMs)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kUnprepareRetryMs));
                spent += kUnprepareRetryMs;
            }
        }
        // The device lets go of every block before the memory goes.
        s->closeDevice();
    }
    // Otherwise the filler is stuck in the device: no more calls go to it, and the device
    // and the blocks stay with the thread until it comes back.
    {
        std::lock_guard lock(sessionMutex_);
        session_.reset();
    }
    s.reset();
    source_ = silence();
    state_ = 0;
    events_->onStop(user_);
}

void WaveOutPlayer::resume() {
    if (!(state_ & kOpen)) return;
    auto s = session();
    if (state_ & kScrub) {
        s->device().reset();
        state_ &= uint16_t(~kScrub);
        if (state_ & kPaused) s->device().pause();
        startFiller();
    }
    if (state_ & kPaused) {
        // Playing starts now: the frame clock starts with it, unless blocks came back.
        if (clock_ && !s->playedFrames()) s->startClock(clock_->nowMs());
        s->device().restart();
        state_ &= uint16_t(~kPaused);
    }
    events_->onPlay(user_);
}

std::optional<PlayedFrames> WaveOutPlayer::playedFrames() const {
    // Read from other threads (the device deciding the programme): only the session, which
    // has a lock of its own.
    const auto s = session();
    return s ? s->playedFrames() : std::nullopt;
}

OutputLook WaveOutPlayer::lookAtOutput(int64_t atMs) const {
    OutputLook l;
    l.atMs = atMs;
    l.session = opens_;
    const auto s = session();
    if (!s) return l;
    l.playing = (state_ & (kPaused | kScrub)) == 0;
    l.rate = source_->sampleRate();
    l.frames = s->framesFinished();
    l.lostFrames = s->device().lostFrames();
    l.underruns = s->device().underruns();
    const WaveOutSession::Levels levels = s->levels();
    for (size_t c = 0; c < std::min<size_t>(levels.channels, 8); ++c)
        l.mixLevel = std::max<Db>(l.mixLevel, levels.values[c]);
    l.outputPeak = s->device().takeOutputPeak();
    l.gainQ24 = s->device().gain();
    return l;
}

void WaveOutPlayer::seek(int64_t frame) {
    if (!(state_ & kOpen)) return;
    auto s = session();
    stopFiller();
    s->device().reset();
    source_->seek(frame);
    s->position = source_->position();
    s->finished = false;
    s->positionChanged = false;
    if (state_ & kPaused) s->device().pause();
    if (state_ & kScrub)
        startScrubLoop();
    else
        startFiller();
    events_->onPosition(user_, toMs(position()));
}

void WaveOutPlayer::scrub() {
    if (!(state_ & kOpen)) return;
    auto s = session();
    if (state_ & kScrub) {
        if (state_ & kPaused) {
            s->device().restart();
            state_ &= uint16_t(~kPaused);
        }
        return;
    }
    stopFiller();
    s->device().reset();
    source_->seek(position());
    startScrubLoop();
    state_ = kOpen | kScrub;
    events_->onScrub(user_);
    events_->onPosition(user_, toMs(position()));
}

void WaveOutPlayer::startScrubLoop() {
    auto s = session();
    const int quarter = (s->framesPerBuffer() + 3) / 4;
    const size_t ch = size_t(s->channels());
    WaveOutSession::Block& b = s->blocks[0];
    // Once per scrub, on the caller's thread: no filler runs meanwhile.
    std::vector<Sample> part(size_t(quarter) * ch);
    source_->read(part);
    samplesToPcm16Saturated(part, b.header.memory.data());
    // Repeat the quarter behind itself until the block is full.
    const size_t full = s->samplesPerBuffer();
    for (size_t at = part.size(); at < full; at += part.size())
        std::copy_n(b.header.memory.data(), std::min(part.size(), full - at),
                    b.header.memory.data() + at);
    b.header.samples = full;
    b.header.loop = true;
    b.header.user = source_->position();
    b.free = false;
    std::array<int8_t, 8> levels{};
    WaveOutSession::measureLevels(part, s->channels(), levels);
    s->device().write(b.header);
    reportLevels(std::span<const int8_t>(levels.data(), std::min<size_t>(ch, 8)));
}

void WaveOutPlayer::reportLevels(std::span<const int8_t> levels) {
    events_->onLevels(user_, levels);
}

void WaveOutPlayer::startFiller() {
    auto s = session();
    for (WaveOutSession::Block& b : s->blocks) b.header.loop = false;
    run_ = std::make_shared<WaveOutRun>(s, source_);
    if (drive_ == Drive::threads) {
        filler_.start(run_);
    } else {
        WaveOutFiller::begin(*run_);
        manualFilling_ = true;
        pump();
    }
}

bool WaveOutPlayer::stopFiller(int64_t waitMs) {
    const std::shared_ptr<WaveOutRun> run = std::move(run_);
    run_.reset();
    if (!run) return true;
    if (drive_ == Drive::manual) {
        if (manualFilling_) {
            manualFilling_ = false;
            run->session->device().reset();
        }
        return true;
    }
    if (filler_.stop(waitMs)) return true;
    // Stuck, in the driver as a rule: whatever it comes back to is no longer the player's.
    run->detach(std::min(kDetachWaitMs, waitMs));
    completion_->stop(waitMs);
    return false;
}

void WaveOutPlayer::pump() {
    const std::shared_ptr<WaveOutRun> run = run_;
    if (drive_ != Drive::manual || !run || !manualFilling_) return;
    WaveOutSession& s = *run->session;
    for (;;) {
        s.bufferDone->reset();
        const bool moved = WaveOutCompletion::step(*run) > 0;
        s.bufferFreed.reset();
        const WaveOutFiller::Fill f = WaveOutFiller::step(*run);
        if (f == WaveOutFiller::Fill::handedOver) continue;
        if (f == WaveOutFiller::Fill::endOfSource) {
            if (!WaveOutFiller::lastHandedFree(*run)) {
                if (moved) continue;
                return;
            }
            s.finished = true;
            manualFilling_ = false;
            post();
            return;
        }
        if (!moved) return;
    }
}

void WaveOutPlayer::onMessage() {
    auto s = session();
    if (!s) return;
    if (s->finished) {
        events_->onPosition(user_, toMs(source_->length()));
        stop();
    } else if (s->positionChanged.exchange(false)) {
        events_->onPosition(user_, toMs(s->position));
        const WaveOutSession::Levels levels = s->levels();
        reportLevels(
            std::span<const int8_t>(levels.values.data(), std::min<size_t>(levels.channels, 8)));
    }
}

} // namespace kav
