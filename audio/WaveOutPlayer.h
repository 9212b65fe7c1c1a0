#pragma once
// Streams one AudioSource to one sound device through a queue of 64 blocks of 100 ms:
// a filler thread reads the source and hands blocks over, a completion thread takes
// finished ones back and reports the position. Whichever of the two is at risk runs at
// time-critical priority. Reports caused by the threads reach the dispatcher's thread
// through one posted message; control calls report directly on the caller's thread.
//
// A driver that does not return from a call keeps the thread that made it: the stop gives
// that thread up after 5 s, leaves it the session it is in (device and blocks) and takes
// the source back; stop() then sends the device nothing more. So the player, and the
// program, can go on and end.
//
// With Drive::manual no threads run: pump() does the filler's and the completion thread's
// work on the calling thread, so a virtual device can drive a player deterministically.
#include "audio/OutputClock.h"
#include "audio/SourceRef.h"
#include "audio/WaveOutCompletion.h"
#include "audio/WaveOutFiller.h"
#include "audio/WaveOutRun.h"
#include "audio/WaveOutSession.h"
#include "audio/output/OutputWatchdog.h"
#include "core/Ini.h"
#include "core/MessageWindow.h"
#include "platform/PcmDeviceBackend.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace kav {

// What a player tells its owner; every call gets the user value set with setEvents().
class PlayerEvents {
public:
    virtual ~PlayerEvents() = default;
    virtual void onPlay(intptr_t user) { (void)user; }
    virtual void onStop(intptr_t user) { (void)user; }
    virtual void onScrub(intptr_t user) { (void)user; }
    virtual void onPause(intptr_t user) { (void)user; }
    virtual void onPosition(intptr_t user, int64_t ms) { (void)user, (void)ms; }
    // One level byte per channel of the last finished block.
    virtual void onLevels(intptr_t user, std::span<const int8_t> levels) {
        (void)user, (void)levels;
    }
};

class WaveOutPlayer final : public OutputClock, private MessageWindow {
public:
    static constexpr int kBuffers = WaveOutSession::kBlocks;
    static constexpr int64_t kStopWaitMs = 5000;
    enum class Drive { threads, manual };
    enum State : uint16_t { kOpen = 1, kPaused = 2, kScrub = 4 };

    WaveOutPlayer(platform::PcmDeviceBackend& backend, Dispatcher& dispatcher,
                  Drive drive = Drive::threads);
    ~WaveOutPlayer() override;

    // Device index + 1; 0 is the default device. Takes effect at the next play().
    void setDevice(int32_t device) { device_ = device; }
    int32_t device() const { return device_; }
    void setEvents(PlayerEvents* events, intptr_t user);
    // The clock the player's frame clock is read on (it must outlive the player); takes
    // effect at the next play().
    void setClock(const Clock* clock) { clock_ = clock; }
    // OutputClock: the frames played since the device started to play, and when; nothing
    // while not playing or without a clock.
    std::optional<PlayedFrames> playedFrames() const override;

    // Stops what plays, then plays `source` (through a peak limiter when its peak exceeds
    // 16 bits). False, and idle, when the source is not ok or the device will not open.
    bool play(SourceRef source, bool startPaused = false);
    // `waitMs`: how long a thread stuck in the driver is waited for before it is given up.
    void stop(int64_t waitMs = kStopWaitMs);
    void resume();
    void seek(int64_t frame);
    void scrub();

    // Software volume of the device (Q24), acting on the next samples the device plays.
    void setGain(int32_t q24);
    int32_t gain() const { return gain_.load(std::memory_order_relaxed); }

    // Manual drive: takes back finished blocks and fills free ones until neither moves.
    void pump();

    uint16_t state() const { return state_; }
    bool isOpen() const { return (state_ & kOpen) != 0; }
    bool finished() const;
    // End frame of the last block the device finished.
    int64_t position() const;
    int framesPerBuffer() const { return framesPerBuffer_; }
    int outChannels() const { return outChannels_; }
    // Why the last play() could not open the device (ok after a successful one).
    platform::PcmResult lastOpenResult() const { return lastOpen_; }
    // Why the last play() did not start, in the device's words where it has them; empty
    // after a successful one.
    const std::string& lastOpenError() const { return lastOpenError_; }
    const SourceRef& source() const { return source_; }

    // The output as the watchdog sees it at `atMs` (a steady clock); takes the device's
    // output peak, so one reader only.
    OutputLook lookAtOutput(int64_t atMs) const;

    // rate / 10, clamped to 20..8192.
    static int framesPerBufferFor(int32_t sampleRate);

private:
    void onMessage() override;

    void startFiller();
    // False when the filler did not end in time: its run is then detached.
    bool stopFiller(int64_t waitMs = kStopWaitMs);
    void startScrubLoop();
    std::shared_ptr<WaveOutSession> session() const;
    int64_t toMs(int64_t frames) const;
    void reportLevels(std::span<const int8_t> levels);

    platform::PcmDeviceBackend& backend_;
    const Drive drive_;
    // Shared with the filler, which starts and stops it.
    const std::shared_ptr<WaveOutCompletion> completion_;
    WaveOutFiller filler_;
    PlayerEvents defaultEvents_;
    PlayerEvents* events_ = &defaultEvents_;
    intptr_t user_ = 0;
    int32_t device_ = 0;
    const Clock* clock_ = nullptr;
    uint16_t state_ = 0;
    SourceRef source_;
    int framesPerBuffer_ = 0;
    int outChannels_ = 1;
    std::atomic<int32_t> gain_{platform::kPcmUnityGain};
    platform::PcmResult lastOpen_ = platform::PcmResult::ok;
    std::string lastOpenError_;

    mutable std::mutex sessionMutex_;
    std::shared_ptr<WaveOutSession> session_;
    // The filler's current run (manual drive: the one pump() steps).
    std::shared_ptr<WaveOutRun> run_;
    bool manualFilling_ = false;
    uint64_t opens_ = 0;
};

} // namespace kav
