#pragma once
// An input that yields silence or a given signal (repeated), either at the pace of real
// time (the `null` back end, for machines without input) or only when advance() is called
// (the `virtual` back end, for tests).
#include "platform/CaptureDevice.h"
#include "platform/CaptureQueue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kav::platform {

class CaptureSignalDevice final : public CaptureDevice {
public:
    enum class Pacing { realTime, manual };

    // `signal` is interleaved at the open channel count; empty means silence.
    explicit CaptureSignalDevice(Pacing pacing, std::vector<int16_t> signal = {});
    ~CaptureSignalDevice() override;

    PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) override;
    bool addBuffer(PcmBuffer& buffer) override;
    void start() override;
    void stop() override;
    void reset() override;
    void close() override;
    bool isOpen() const override;

    // Manual pacing: records `frames` frames (only while started).
    void advanceFrames(int64_t frames);
    // Whether an open in either mode is refused, to test the failure path.
    void setRefuseOpen(bool refuse);

private:
    using SteadyClock = std::chrono::steady_clock;
    void run();
    // Fills up to `frames` frames; returns whether a block was completed. Under the lock.
    bool produce(int64_t frames);

    const Pacing pacing_;
    std::vector<int16_t> signal_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    CaptureQueue queue_;
    size_t signalPos_ = 0; // next sample of the signal
    PcmFormat format_;
    Notify notify_;
    bool open_ = false;
    bool running_ = false;
    bool stopping_ = false;
    bool refuse_ = false;
    SteadyClock::time_point anchor_;
    int64_t produced_ = 0;
};

} // namespace kav::platform
