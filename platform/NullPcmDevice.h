#pragma once
// A silent device that takes buffers at the pace of real playback (monotonic clock), for
// machines without a sound card. Derived devices see every played sample (WavPcmDevice).
#include "platform/PcmDeviceQueue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kav::platform {

class NullPcmDevice : public PcmDevice {
public:
    // The clock playback is paced by.
    using SteadyClock = std::chrono::steady_clock;

    NullPcmDevice() = default;
    ~NullPcmDevice() override;

    PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) override;
    bool write(PcmBuffer& buffer) override;
    void pause() override;
    void restart() override;
    void reset() override;
    void close() override;
    bool isOpen() const override;

protected:
    // Hooks for derived devices, called on the device thread (onOpen/onClose on the caller's).
    virtual PcmResult onOpen(const PcmFormat& format) {
        (void)format;
        return PcmResult::ok;
    }
    virtual bool wantsSamples() const { return false; }
    // The samples just played, gain applied; the first of them played at `start`.
    virtual void onPlayed(std::span<const int16_t> samples, SteadyClock::time_point start) {
        (void)samples, (void)start;
    }
    virtual void onClose() {}

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    PcmDeviceQueue queue_;
    PcmFormat format_;
    Notify notify_;
    std::vector<int16_t> scratch_;
    bool open_ = false;
    bool paused_ = false;
    bool stopping_ = false;
    // Playback runs from `anchor_`; `played_` frames have been taken since then.
    bool anchored_ = false;
    SteadyClock::time_point anchor_;
    int64_t played_ = 0;
};

} // namespace kav::platform
