#pragma once
// Capture from one input device through 32 blocks of 100 ms: open() queues them all,
// read() hands back the next full one as internal samples and queues it again.
// read() takes the stop of the thread body that calls it, so a capture can be read by a
// WorkerThread Body that holds a share of it; the device's notification holds only its
// own share of the event it sets.
#include "audio/AudioSink.h"
#include "core/Event.h"
#include "core/WorkerThread.h"
#include "platform/PcmDeviceBackend.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace kav {

class WaveInCapture {
public:
    static constexpr int kBuffers = 32;

    explicit WaveInCapture(platform::PcmDeviceBackend& backend) : backend_(backend) {}
    ~WaveInCapture() { close(); }
    WaveInCapture(const WaveInCapture&) = delete;
    WaveInCapture& operator=(const WaveInCapture&) = delete;

    // 16-bit at the sink's rate and channels from device `deviceSetting` - 1 (0: the
    // default device); false, with nothing open, when the device refuses in both modes.
    // The caller starts the device.
    bool open(const AudioSink& sink, int deviceSetting);
    void start();
    // The next full block, exactly samplesPerBuffer() values; false at once, or while
    // waiting, when `stop` is requested.
    bool read(std::span<Sample> buffer, WorkerThread::Stop& stop);
    void close();
    // After a stop: resets the device, which gives every block back, then hands out the
    // recorded samples of the blocks in order, one per call, until one is empty; the
    // count of values written into `buffer` (0 at the first empty block).
    void reset();
    size_t readRemaining(std::span<Sample> buffer);

    bool isOpen() const { return device_ != nullptr; }
    int framesPerBuffer() const { return framesPerBuffer_; }
    int samplesPerBuffer() const { return samplesPerBuffer_; }

    // rate / 10, clamped to 32..8192.
    static int framesPerBufferFor(int32_t sampleRate);

private:
    platform::PcmDeviceBackend& backend_;
    std::shared_ptr<platform::CaptureDevice> device_;
    const std::shared_ptr<Event> filled_ = std::make_shared<Event>(Event::Reset::manual);
    int framesPerBuffer_ = 0;
    int samplesPerBuffer_ = 0;
    std::array<platform::PcmBuffer, kBuffers> headers_;
    int next_ = 0;
    std::vector<int16_t> memory_;
};

} // namespace kav
