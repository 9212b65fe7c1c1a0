#pragma once
// A device that plays only when told to: advance() moves its clock and completes the
// blocks that time covers, on the calling thread. Deterministic, for tests and the
// simulator. It keeps what it played so a test can compare it with what was sent.
#include "platform/PcmDeviceQueue.h"

#include <mutex>
#include <vector>

namespace kav::platform {

struct VirtualPcmBehaviour {
    PcmResult exactOpen = PcmResult::ok;   // answer to an open in exact mode
    PcmResult convertOpen = PcmResult::ok; // answer to an open in convert mode
    bool holdBuffers = false;              // like a hung driver: nothing ever comes back
    bool keepSamples = true;               // record the played samples
    int64_t unheardFrames = 0;             // frames a sound card would still hold
    bool muteOutput = false;               // takes blocks but plays silence (a dead output)
};

class VirtualPcmDevice final : public PcmDevice {
public:
    explicit VirtualPcmDevice(VirtualPcmBehaviour behaviour = {}) : behaviour_(behaviour) {}
    ~VirtualPcmDevice() override { close(); }

    PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) override;
    bool write(PcmBuffer& buffer) override;
    void pause() override;
    void restart() override;
    void reset() override;
    void close() override;
    bool isOpen() const override;
    int64_t unheardFrames() const override;
    // Times it ran dry after it had started to play.
    int64_t underruns() const override;
    bool discardsSamples() const override;

    // Lets `frames` frames of time pass (nothing happens while closed or paused, except
    // that the clock moves).
    void advanceFrames(int64_t frames);
    // The same in milliseconds at the open rate; fractions of a frame are carried over.
    void advanceMs(int64_t ms);

    void setBehaviour(const VirtualPcmBehaviour& behaviour);
    PcmFormat format() const;
    bool paused() const;
    size_t queuedBuffers() const;
    // Samples played since the last open, volume applied.
    std::vector<int16_t> played() const;
    // Frames of time passed since the last open, and the clock frame at which the first
    // frame was played (-1 before that).
    int64_t clockFrames() const;
    int64_t firstPlayedFrame() const;
    // Frames of time that passed while running with nothing queued.
    int64_t underrunFrames() const;
    int opens() const;

private:
    mutable std::mutex mutex_;
    VirtualPcmBehaviour behaviour_;
    PcmDeviceQueue queue_;
    PcmFormat format_;
    Notify notify_;
    std::vector<int16_t> played_;
    std::vector<int16_t> scratch_;
    bool open_ = false;
    bool paused_ = false;
    int64_t clock_ = 0;
    int64_t firstPlayed_ = -1;
    int64_t underrun_ = 0;
    int64_t underruns_ = 0;
    bool dry_ = false;
    int64_t msRemainder_ = 0;
    int opens_ = 0;
};

} // namespace kav::platform
