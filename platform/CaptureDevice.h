#pragma once
// A sound input device in the shape the capture expects: empty blocks are handed over,
// filled whole in order, and each comes back marked done with a notification.
#include "platform/PcmDevice.h"

namespace kav::platform {

class CaptureDevice {
public:
    using Notify = PcmDevice::Notify;

    virtual ~CaptureDevice() = default;
    CaptureDevice() = default;
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    virtual PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) = 0;
    // Queues an empty block; it comes back with `samples` = its whole memory, or less when
    // the device is reset or closed.
    virtual bool addBuffer(PcmBuffer& buffer) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Stops and gives every block back marked done.
    virtual void reset() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace kav::platform
