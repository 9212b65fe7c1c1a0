#pragma once
// A sound output device in the shape the players expect of one: buffers are handed over
// whole, played in order, and each comes back marked done, with a notification, when the
// device has finished with it. Back ends: ALSA, null (paced, silent), wav (paced, writes a
// file) and virtual (completes buffers only when told to).
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kav::platform {

// 16-bit signed interleaved PCM.
struct PcmFormat {
    int32_t sampleRate = 44100;
    int channels = 2;
};

// The rates and channel counts every back end takes.
inline bool pcmFormatSupported(const PcmFormat& format) {
    return format.sampleRate >= 1000 && format.sampleRate <= 384000 && format.channels >= 1 &&
           format.channels <= 8;
}

// How strictly a device must take the format: `exact` first; `convert` lets the back end
// resample or convert to what the hardware has.
enum class PcmOpenMode { exact, convert };

enum class PcmResult {
    ok,
    noDevice,  // no such device, or no sound hardware at all
    badFormat, // the device refuses the rate or channel count
    busy,      // another program holds the device
    failed,    // anything else
};

// One block of samples and its state, the counterpart of a prepared wave header. The owner
// keeps it alive and unmoved from write() until done() (or until the device is closed).
struct PcmBuffer {
    std::span<int16_t> memory; // the block's storage
    size_t samples = 0;        // playback: samples to play; capture: samples recorded
    int64_t user = 0;          // the owner's value, untouched by the device
    bool loop = false;         // playback: repeat until the device is reset

    bool done() const { return done_.load(std::memory_order_acquire); }
    // Still owned by the device (handed over and not yet given back).
    bool queued() const { return queued_.load(std::memory_order_acquire); }

    // For back ends.
    void markQueued() {
        done_.store(false, std::memory_order_relaxed);
        queued_.store(true, std::memory_order_release);
    }
    void markDone() {
        queued_.store(false, std::memory_order_relaxed);
        done_.store(true, std::memory_order_release);
    }
    // For owners: forget a done mark before the block is reused.
    void clearDone() { done_.store(false, std::memory_order_relaxed); }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> queued_{false};
};

// Q24 amplitude (2^24 = unity) applied to every sample at the moment it goes to the device.
inline constexpr int32_t kPcmUnityGain = 1 << 24;

class PcmDevice {
public:
    // Called on a device thread (or the thread that drives a virtual device) whenever one
    // or more buffers became done. Must not call back into the device.
    using Notify = std::function<void()>;

    virtual ~PcmDevice() = default;
    PcmDevice() = default;
    PcmDevice(const PcmDevice&) = delete;
    PcmDevice& operator=(const PcmDevice&) = delete;

    virtual PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) = 0;
    // Queues a block behind the others; false when the device is not open.
    virtual bool write(PcmBuffer& buffer) = 0;
    // Holds playback where it is; queued blocks stay queued.
    virtual void pause() = 0;
    // Goes on after pause().
    virtual void restart() = 0;
    // Stops playback and gives every queued block back marked done; clears pause.
    virtual void reset() = 0;
    // Gives back everything and releases the device; the object can be opened again.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Why the last open() failed, in the back end's own words; empty when it has none.
    virtual std::string lastOpenError() const { return {}; }
    // Frames of finished blocks that have not been heard yet (still in the sound card's
    // buffer); 0 for a device that finishes a block as it plays it. Safe from any thread.
    virtual int64_t unheardFrames() const { return 0; }
    // What the output watch reads. Underruns met since the open and frames handed over but
    // never played (a stream that failed); 0 for a device that cannot tell. Any thread.
    virtual int64_t underruns() const { return 0; }
    virtual int64_t lostFrames() const { return 0; }
    // The largest sample magnitude sent on since the last call, or -1 for a device that
    // never sees its samples (a silent back end). Any thread.
    virtual int32_t takeOutputPeak();
    // True for a device that never looks at the samples of its blocks (a simulated one
    // that nobody hears): they may be handed over unfilled. Fixed while the device is open.
    virtual bool discardsSamples() const { return false; }

    // Software volume, acting on the next samples that reach the device.
    void setGain(int32_t q24) { gain_.store(q24 < 0 ? 0 : q24, std::memory_order_relaxed); }
    int32_t gain() const { return gain_.load(std::memory_order_relaxed); }

protected:
    // For back ends that see what they send on: samples after the volume.
    void noteOutput(std::span<const int16_t> samples);

private:
    std::atomic<int32_t> gain_{kPcmUnityGain};
    std::atomic<int32_t> peak_{-1};
};

// out = in × gainQ24, saturated to 16 bits.
void applyPcmGain(std::span<const int16_t> in, std::span<int16_t> out, int32_t gainQ24);

} // namespace kav::platform
