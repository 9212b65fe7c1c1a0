#pragma once
// An input that records only when told to: advanceFrames() fills the queued blocks with
// silence or a given signal (repeated), on the calling thread. Deterministic, for tests
// and the simulator; the counterpart of VirtualPcmDevice.
#include "platform/CaptureDevice.h"
#include "platform/CaptureQueue.h"

#include <mutex>
#include <vector>

namespace kav::platform {

class VirtualCaptureDevice final : public CaptureDevice {
public:
    // `signal` is interleaved at the open channel count; empty means silence.
    explicit VirtualCaptureDevice(std::vector<int16_t> signal = {});
    ~VirtualCaptureDevice() override;

    PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) override;
    bool addBuffer(PcmBuffer& buffer) override;
    void start() override;
    void stop() override;
    void reset() override;
    void close() override;
    bool isOpen() const override;

    // Records `frames` frames (only while started); frames that find no block are lost.
    void advanceFrames(int64_t frames);
    // Started and not stopped since: frames advanced now reach the blocks.
    bool isRecording() const;
    // Whether an open in either mode is refused, to test the failure path.
    void setRefuseOpen(bool refuse);

private:
    std::vector<int16_t> signal_;
    mutable std::mutex mutex_;
    CaptureQueue queue_;
    size_t signalPos_ = 0; // next sample of the signal
    PcmFormat format_;
    Notify notify_;
    bool open_ = false;
    bool running_ = false;
    bool refuse_ = false;
};

} // namespace kav::platform
