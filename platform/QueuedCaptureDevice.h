#pragma once
// A capture device made of a stream and one thread that reads it: the thread reads straight
// into the queued blocks, gives each back marked done when it is full, and carries out
// start, stop and reset. Every capture back end with a thread (ALSA, null) is one of these
// over its own stream.
#include "platform/CaptureDevice.h"
#include "platform/CaptureQueue.h"
#include "platform/CaptureStream.h"
#include "platform/DeviceThread.h"

#include <memory>

namespace kav::platform {

class QueuedCaptureDevice final : public CaptureDevice {
public:
    explicit QueuedCaptureDevice(std::unique_ptr<CaptureStream> stream);
    ~QueuedCaptureDevice() override;

    PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) override;
    bool addBuffer(PcmBuffer& buffer) override;
    void start() override;
    // Waits until the thread has stopped the stream and given back the block being filled.
    void stop() override;
    // The same, and every other block is given back too.
    void reset() override;
    void close() override;
    bool isOpen() const override;

private:
    void step(std::unique_lock<std::mutex>& lock);
    void halt(bool giveBackAll);
    void wake() { stream_->wake(); }

    const std::unique_ptr<CaptureStream> stream_;
    DeviceThread thread_;
    // Under the thread's lock.
    CaptureQueue queue_;
    bool open_ = false;
    bool wantRun_ = false;
    bool wantReset_ = false;
    // The device thread's own.
    size_t channels_ = 1;
    bool running_ = false;
};

} // namespace kav::platform
