#pragma once
// A playback device made of a stream and one thread that feeds it: the thread takes the
// queued blocks a period at a time (volume applied then), writes them to the stream, gives
// each block back marked done as soon as it has been taken, and carries out pause, restart
// and reset. Every back end with a thread (ALSA, null, wav) is one of these over its own
// stream.
#include "platform/DeviceThread.h"
#include "platform/PcmDeviceQueue.h"
#include "platform/PcmStream.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace kav::platform {

class QueuedPcmDevice : public PcmDevice {
public:
    explicit QueuedPcmDevice(std::unique_ptr<PcmStream> stream);
    ~QueuedPcmDevice() override;

    PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) override;
    bool write(PcmBuffer& buffer) override;
    void pause() override;
    void restart() override;
    // Waits until the thread has dropped the stream and given every block back.
    void reset() override;
    void close() override;
    bool isOpen() const override;
    std::string lastOpenError() const override { return openError_; }
    int64_t unheardFrames() const override { return unheard_.load(std::memory_order_acquire); }
    int64_t underruns() const override { return stream_->underruns(); }
    int64_t lostFrames() const override { return lost_.load(std::memory_order_relaxed); }

protected:
    PcmStream& stream() const { return *stream_; }

private:
    void step(std::unique_lock<std::mutex>& lock);
    void wake() { stream_->wake(); }

    const std::unique_ptr<PcmStream> stream_;
    DeviceThread thread_;
    std::string openError_;
    // Under the thread's lock.
    PcmDeviceQueue queue_;
    bool open_ = false;
    bool wantPause_ = false;
    bool wantDrop_ = false;
    // The device thread's own.
    PcmFormat format_;
    size_t periodFrames_ = 0;
    bool silent_ = false;
    std::vector<int16_t> scratch_;
    size_t offset_ = 0;  // frames of scratch_ already written
    size_t pending_ = 0; // frames of scratch_ still to write
    bool paused_ = false;
    // Rendered frames not yet heard: those the stream holds and those not yet written.
    std::atomic<int64_t> unheard_{0};
    std::atomic<int64_t> lost_{0};
};

} // namespace kav::platform
