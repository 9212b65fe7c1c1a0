#pragma once
// What a playback back end has to be beneath QueuedPcmDevice, which owns the thread, the
// queue of blocks and the owner's commands. Every call but wake() comes from the device's
// own thread, one at a time; a stream needs no lock of its own for them.
#include "platform/PcmDevice.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kav::platform {

// The answer to an open: the result, the frames the stream is best given at a time, and
// why it failed in the back end's own words (empty when it has none).
struct PcmStreamOpen {
    PcmResult result = PcmResult::failed;
    size_t periodFrames = 0;
    std::string error;
    // The stream only counts frames and never looks at the samples (null): they need not
    // be rendered, and write() gets the right count of samples whose values mean nothing.
    bool silent = false;
};

class PcmStream {
public:
    virtual ~PcmStream() = default;
    PcmStream() = default;
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    // Opens for 16-bit interleaved samples; a stream that fails stays closed.
    virtual PcmStreamOpen open(const PcmFormat& format, PcmOpenMode mode) = 0;
    // The frames the stream would take now. A buffering stream answers a period; a paced
    // one only the frames whose time has come, so that blocks are not taken early.
    virtual size_t room() = 0;
    // Takes whole frames of `samples` without waiting: the frames taken, 0 when it has no
    // room now, -1 when it failed and could not be brought back (the samples are lost).
    virtual int64_t write(std::span<const int16_t> samples) = 0;
    // Holds playback where it is (true) or goes on (false).
    virtual void pause(bool hold) = 0;
    // Throws away what the stream still holds and ends a pause.
    virtual void drop() = 0;
    // Sleeps until the stream has room for `frames` more, wake() is called, or `timeoutMs`
    // passes (-1: no limit). `frames` 0 says the owner has nothing to write: the stream
    // runs dry, and a paced one stops its clock until the next write.
    virtual void wait(size_t frames, int timeoutMs) = 0;
    // Ends a wait() at once, or the next one if none is under way. Safe from any thread.
    virtual void wake() = 0;
    virtual void close() = 0;
    // Frames it has taken that have not been played yet (0 for a paced stream).
    virtual int64_t delayFrames() { return 0; }
    // Underruns met since the open (each recovered); safe from any thread.
    virtual int underruns() const { return 0; }
};

} // namespace kav::platform
