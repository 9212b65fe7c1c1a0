#pragma once
// What a capture back end has to be beneath QueuedCaptureDevice, which owns the thread, the
// queue of empty blocks and the owner's commands. Every call but wake() comes from the
// device's own thread, one at a time.
#include "platform/PcmStream.h"

namespace kav::platform {

class CaptureStream {
public:
    virtual ~CaptureStream() = default;
    CaptureStream() = default;
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    // Opens for 16-bit interleaved samples, stopped; a stream that fails stays closed.
    virtual PcmStreamOpen open(const PcmFormat& format, PcmOpenMode mode) = 0;
    // Starts recording.
    virtual void start() = 0;
    // Stops recording and throws away what was recorded and not read.
    virtual void drop() = 0;
    // Reads whole frames into `samples` without waiting: the frames read, 0 when none are
    // there yet, -1 when the stream failed and could not be brought back.
    virtual int64_t read(std::span<int16_t> samples) = 0;
    // Sleeps until `frames` frames can be read, wake() is called, or `timeoutMs` passes (-1:
    // no limit). `frames` 0 says the owner has nowhere to put samples: what comes
    // meanwhile is lost, and a paced stream stops its clock until the next read.
    virtual void wait(size_t frames, int timeoutMs) = 0;
    // Ends a wait() at once, or the next one if none is under way. Safe from any thread.
    virtual void wake() = 0;
    virtual void close() = 0;
};

} // namespace kav::platform
